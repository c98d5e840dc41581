/*
 * Turns the progressive entries of the scenario table into chainage spans, then reads positions
 * through them. chainage_of keeps the entries that are not 0, 0, sorts them by s, and makes one
 * span per distinct s, each ending where the next s begins. at and positions_of then scan those
 * spans.
 */
#include "model/chainage.h"

#include <algorithm>
#include <cstdio>

namespace scenario {

Chainage chainage_of(const ScenarioTable& table) {
  struct Entry {
    std::int64_t s;
    std::int64_t c;
    int slot;
  };
  std::vector<Entry> entries;
  for (int slot = k_progressive_slot_first; slot <= k_progressive_slot_last; ++slot) {
    const ScenarioEntry& e = table[static_cast<std::size_t>(slot)];
    if (e.num_1 != 0 || e.num_2 != 0) {
      entries.push_back({e.num_1, e.num_2, slot});
    }
  }
  // Stable, so entries with equal s keep their table order and the skip below keeps the last of
  // them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.s < b.s; });
  Chainage chainage;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Of two entries with one s, the later in the table is the one read there.
    if (i + 1 < entries.size() && entries[i + 1].s == entries[i].s) {
      continue;
    }
    // Example: s = 500, c = 324950 gives offset 324450, so position 600 reads 325050.
    ChainageSpan span{entries[i].s, std::nullopt, entries[i].c - entries[i].s, entries[i].slot};
    if (i + 1 < entries.size()) {
      span.to_m = entries[i + 1].s;
    }
    chainage.spans.push_back(span);
  }
  return chainage;
}

std::optional<std::int64_t> Chainage::at(std::int64_t position_m) const {
  for (const ChainageSpan& s : spans) {
    if (position_m >= s.from_m && (!s.to_m || position_m < *s.to_m)) {
      return position_m + s.offset_m;
    }
  }
  return std::nullopt;
}

std::vector<std::int64_t> Chainage::positions_of(std::int64_t chainage_m) const {
  std::vector<std::int64_t> out;
  // Spans can overlap in chainage, so one chainage may read at several positions; spans rise by
  // from_m, so out does too.
  for (const ChainageSpan& s : spans) {
    const std::int64_t p = chainage_m - s.offset_m;
    if (p >= s.from_m && (!s.to_m || p < *s.to_m)) {
      out.push_back(p);
    }
  }
  return out;
}

std::string km_text(std::int64_t chainage_m) {
  // Sign comes from chainage_m, not from whole: -500 gives whole 0, rest -500, printed "-0.500".
  const std::int64_t whole = chainage_m / 1000;
  const std::int64_t rest = chainage_m % 1000;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%s%lld.%03lld", chainage_m < 0 ? "-" : "",
                static_cast<long long>(whole < 0 ? -whole : whole),
                static_cast<long long>(rest < 0 ? -rest : rest));
  return buffer;
}

}  // namespace scenario
