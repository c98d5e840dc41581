/*
 * Builds the registry of findings from findings.def and looks entries up by enumerator, stable
 * code, build code or nearest spelling.
 */
#include "model/finding_registry.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace scenario {
namespace {

// Expanded from the same list, in the same order, as the Finding enum, which entry_of relies on to
// index rows by enumerator value.
constexpr FindingEntry k_findings[] = {
#define FINDING(id, code, build_code, severity, positioned, anchor, summary) \
  {Finding::id, code, build_code, Severity::severity, positioned, anchor, summary},
#include "model/findings.def"
#undef FINDING
};

bool same_ignoring_case(std::string_view a, std::string_view b) {
  // Sizes are compared first, so std::equal never reads past b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

/// Levenshtein distance, letter case ignored.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // A single row of the distance table; row[j] starts as the cost of building b's first j letters
  // from nothing.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value at j-1 before the row is overwritten, the cell a substitution
    // builds on.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = same_ignoring_case(a.substr(i - 1, 1), b.substr(j - 1, 1));
      // row[j] is still the row above (deletion) and row[j-1] is already this row (insertion); for
      // example, "E16" against "e61" gives 2.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::span<const FindingEntry> all_findings() {
  return k_findings;
}

const FindingEntry& entry_of(Finding finding) {
  return k_findings[static_cast<std::size_t>(finding)];
}

const FindingEntry* find_finding(std::string_view code) {
  for (const FindingEntry& entry : k_findings) {
    if (same_ignoring_case(entry.code, code)) {
      return &entry;
    }
  }
  return nullptr;
}

const FindingEntry* build_code_entry(std::int32_t code) {
  // Rows without a build code carry 0, so looking up 0 would otherwise return the first of them.
  if (code == 0) {
    return nullptr;
  }
  for (const FindingEntry& entry : k_findings) {
    if (entry.build_code == code) {
      return &entry;
    }
  }
  return nullptr;
}

std::vector<const FindingEntry*> nearest_findings(std::string_view code, std::size_t most) {
  std::vector<std::pair<std::size_t, const FindingEntry*>> ranked;
  for (const FindingEntry& entry : k_findings) {
    ranked.emplace_back(edit_distance(code, entry.code), &entry);
  }
  // Stable, so codes at equal distance keep registry order.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const FindingEntry*> nearest;
  for (std::size_t i = 0; i < ranked.size() && i < most; ++i) {
    nearest.push_back(ranked[i].second);
  }
  return nearest;
}

}  // namespace scenario
