#pragma once

// The scenarios under a folder, found by their sources' names, and each compiled through the
// compile library on the machine's cores.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scenario_tool/test/scenario_baseline.h"

namespace scenario::tool {

/// One scenario: a line source NAME_linea.txt and a train source NAME_CODE-.txt in one folder.
struct ScenarioSources {
  std::string id;  // the folder under the root and the train source's stem: "0001/Edge_E 1"
  std::filesystem::path line;
  std::filesystem::path train;
  std::filesystem::path baseline;  // NAME_CODE.baseline.json beside them
};

/// Every scenario under `root` (its sub-folders included, links not followed), by id. A train
/// source belongs to the line source of its folder with the longest name it starts with. Throws
/// ToolError when `root` is not a folder.
std::vector<ScenarioSources> find_scenarios(const std::filesystem::path& root);

/// What one scenario's run gave.
struct ScenarioRun {
  std::optional<BuildSummary> summary;  // empty when it could not be compiled at all
  std::string failure;                  // why not
  double seconds = 0;
};

/// Compiles every scenario through the compile library on `jobs` threads (at least one) and
/// returns the runs in the order of `scenarios`.
std::vector<ScenarioRun> run_scenarios(const std::vector<ScenarioSources>& scenarios,
                                       std::size_t jobs);

}  // namespace scenario::tool
