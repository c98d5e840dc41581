#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "readback/load.h"
#include "readback/scenario_facts.h"
#include "readback/scenario_files.h"

namespace scenario::tool {

/// The options of a command that reads one built scenario from a folder and writes one file.
struct BuiltScenarioOptions {
  std::string dir = ".";
  std::optional<std::string> scenario;
  std::optional<std::string> train_code;
  std::string out;
};

/// Adds --dir, --scenario, --train-code and the required --out (described by `out_help`, shown
/// as `out_type`) to a command.
void add_built_scenario_options(CLI::App& app, BuiltScenarioOptions& options,
                                const std::string& out_help, const std::string& out_type);

/// The built scenario the options name, read and checked, and its facts; refuses an --out over
/// one of its files ("the picture is drawn from") before reading them.
struct BuiltScenario {
  LoadedScenario scenario;
  ScenarioFacts facts;
};
BuiltScenario read_built_scenario(const BuiltScenarioOptions& options, const std::string& what);

/// Refuses an --out that is one of the scenario's binary files ("the picture is drawn from"),
/// before anything is written. Throws ToolError.
void refuse_output_over_inputs(const std::string& out, const ScenarioPaths& paths,
                               const std::string& what);

}  // namespace scenario::tool
