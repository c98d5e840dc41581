#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

/// How much a finding matters to the author. An error is also what a build error code becomes.
enum class Severity : std::uint8_t { note, warning, error };

/// Every finding the tool can report (model/findings.def lists them).
enum class Finding : std::uint16_t {
#define FINDING(id, code, build_code, severity, positioned, anchor, summary) id,
#include "model/findings.def"
#undef FINDING
};

/// One row of the registry of findings.
struct FindingEntry {
  Finding id;
  std::string_view code;    // stable: "gradient-range", "E16"
  std::int32_t build_code;  // the number the build records, 0 for none
  Severity severity;        // by default; a build code is always an error
  bool positioned;          // a build code that comes with a position in metres
  std::string_view anchor;  // the section of docs/source-formats.md that explains it
  std::string_view summary;
};

/// Every finding, in the order of the registry.
std::span<const FindingEntry> all_findings();

/// The entry of `finding`.
const FindingEntry& entry_of(Finding finding);

/// The stable code of `finding`: "gradient-range", "E16".
inline std::string_view code_of(Finding finding) {
  return entry_of(finding).code;
}

/// The entry whose code is `code` (letter case ignored: "e16" is "E16"), or nullptr.
const FindingEntry* find_finding(std::string_view code);

/// The entry of build code `code` (16 for "E16"), or nullptr when the build has no such code.
const FindingEntry* build_code_entry(std::int32_t code);

/// The entries whose codes are nearest to `code` by edit distance, nearest first (at most
/// `most`); for a code nobody knows.
std::vector<const FindingEntry*> nearest_findings(std::string_view code, std::size_t most = 3);

}  // namespace scenario
