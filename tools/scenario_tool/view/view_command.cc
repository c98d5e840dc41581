#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "platform/posix_file_system.h"
#include "readback/display_text.h"
#include "readback/load.h"
#include "scenario_tool/args.h"
#include "scenario_tool/built_scenario_options.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/view/view_model.h"
#include "scenario_tool/view/view_page.h"

namespace scenario::tool {

namespace {

int view(const BuiltScenarioOptions& args, std::ostream& out) {
  const ScenarioPaths paths = find_built_scenario(args.dir, args.scenario, args.train_code);
  refuse_output_over_inputs(args.out, paths, "the page is made from");
  // Each file is read once and checked against the table; the page carries the facts derived
  // from them (and the plan in levels of detail), not `dump --json`'s documents.
  const LoadedScenario scenario = load_scenario(paths);
  const OrderedJson model = view_model(
      scenario, derive_facts(scenario.grid, scenario.table,
                             scenario.profile ? plan_access(*scenario.profile) : PlanAccess{}));
  try {
    real_file_system().replace_file_with(
        args.out, [&model](ByteOutput& page) { write_view_page(model, page); });
  } catch (const FileError& error) {
    throw ToolError("cannot write " + error.path().string() + ": " + error.reason());
  }
  out << "wrote the view of " << shown(paths.table.stem().string()) << " into " << shown(args.out)
      << '\n';
  return 0;
}

}  // namespace

CommandAction define_view(CLI::App& app) {
  auto options = std::make_shared<BuiltScenarioOptions>();
  app.footer(
      "Writes a built scenario (its binary files in DIR, the current folder by default) as one\n"
      "self-contained HTML page to open in a browser: the plan of the line and a chart along it\n"
      "that zoom and pan down to single 50 m cells, every item and stretch value, the fields of\n"
      "the cell under the pointer, and a search for stations, board texts and kilometres. The\n"
      "page holds the scenario's decoded facts and its plan thinned to what a screen shows\n"
      "('dump --json' keeps every point); it needs no network.\n"
      "NAME and CODE may be left out when DIR holds one built scenario.");
  add_built_scenario_options(app, *options, "the page to write", "FILE.html");
  return [options](std::ostream& out, std::ostream&) { return view(*options, out); };
}

}  // namespace scenario::tool
