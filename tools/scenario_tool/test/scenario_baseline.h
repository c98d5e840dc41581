#pragma once

// What `scenario_tool test` keeps of a scenario between runs (its baseline, a small JSON file
// beside the sources) and how two of them differ, in words an author reads.

#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "compile/compile_scenario.h"

namespace scenario::tool {

/// What one compile of a scenario gave, as a baseline keeps it.
struct BuildRecord {
  std::int32_t build_error = 0;  // the build code (0: none) and its position in metres
  std::int32_t build_error_position = 0;
  std::int32_t stamp_error = 0;                 // 0, 1250 or 1251
  std::map<std::string, std::string> files;     // "profile", "table", "grid" -> SHA-256
  std::map<std::string, std::size_t> findings;  // code -> how many
};

/// One finding as one line ("file:line:column: severity: message [code]") and its place in the
/// order found.
struct FirstFinding {
  std::size_t index = 0;
  std::string text;
};

/// A compile's record, and the first finding of each code (to name what changed).
struct BuildSummary {
  BuildRecord record;
  std::map<std::string, FirstFinding> first_of_code;
  std::optional<FirstFinding> first_error;
};

/// The record of a compile: its codes, the SHA-256 of each file it may write, its findings.
BuildSummary summarise(const CompileOutcome& outcome);

/// The baseline file's JSON, and back. `record_from_json` throws std::runtime_error naming what
/// does not fit.
nlohmann::json record_json(const BuildRecord& record);
BuildRecord record_from_json(const nlohmann::json& json);

/// What changed from `before` to `now`, one item each, in a fixed order: the build code ("build
/// code 0 -> 16 at 17230 m"), the stamp, the files ("grid file changed", "profile file no longer
/// written"), then each code whose count changed ("E16 0 -> 1"), the first finding of a code that
/// came or grew named after it ("first: ..."). Empty when nothing changed.
std::vector<std::string> record_changes(const BuildRecord& before, const BuildSummary& now);

}  // namespace scenario::tool
