#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "compile/compile_scenario.h"
#include "scenario_tool/decompile/decompile.h"

namespace scenario::tool {

/// "grid cell 4256", "grid cells 10 to 12", "table slot 85", "plan metres 1200 to 1850".
std::string place_text(const BuiltPlace& place);

/// The members of two cells (or slots) that differ: "kind 4 -> 0; value_a 60 -> 0".
std::string member_changes(const TrackCell& from, const TrackCell& to);
std::string member_changes(const ScenarioEntry& from, const ScenarioEntry& to);

/// The places where the files of a compile differ from the files read, each with what differs
/// and, from `limits`, what the sources cannot express there (the first `most` of them), and how
/// many places differ in all.
struct BuiltDifferences {
  std::vector<Difference> differences;
  std::size_t places = 0;
};
BuiltDifferences built_differences(const BuiltFiles& built, const CompileOutcome& rebuilt,
                                   const std::vector<Inexpressible>& limits, std::size_t most);

}  // namespace scenario::tool
