/*
 * Adds the options shared by commands that read one built scenario from a folder and write one
 * file, and reads that scenario. read_built_scenario locates the files, refuses an --out that
 * would overwrite one of them, then loads the scenario and derives its facts, in that order.
 */
#include "scenario_tool/built_scenario_options.h"

#include "platform/same_file.h"

namespace scenario::tool {

void add_built_scenario_options(CLI::App& app, BuiltScenarioOptions& options,
                                const std::string& out_help, const std::string& out_type) {
  app.add_option("--dir", options.dir, "the folder of the built scenario")->type_name("DIR");
  // These are optionals so find_built_scenario can tell "not given" from a given value and enforce
  // giving both or neither.
  app.add_option("--scenario", options.scenario, "the scenario's name")->type_name("NAME");
  app.add_option("--train-code", options.train_code, "the scenario's train code")
      ->type_name("CODE");
  app.add_option("--out", options.out, out_help)->type_name(out_type)->required();
}

BuiltScenario read_built_scenario(const BuiltScenarioOptions& options, const std::string& what) {
  const ScenarioPaths paths =
      find_built_scenario(options.dir, options.scenario, options.train_code);
  // Done before loading, so a clash is refused before any input is read.
  refuse_output_over_inputs(options.out, paths, what);
  // Each file is read once and checked against the table.
  LoadedScenario scenario = load_scenario(paths);
  ScenarioFacts facts = derive_facts(scenario);
  return {std::move(scenario), std::move(facts)};
}

void refuse_output_over_inputs(const std::string& out, const ScenarioPaths& paths,
                               const std::string& what) {
  // The profile path is empty when the scenario has no profile file, so it is skipped.
  for (const std::filesystem::path& read : {paths.table, paths.grid, paths.profile}) {
    if (!read.empty() && same_file(out, read)) {
      throw ToolError(out + ": is " + read.string() + ", a binary file " + what +
                      "; nothing was written (choose another --out)");
    }
  }
}

}  // namespace scenario::tool
