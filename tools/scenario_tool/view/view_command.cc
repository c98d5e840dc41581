#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "platform/posix_file_system.h"
#include "readback/display_text.h"
#include "readback/load.h"
#include "scenario_tool/args.h"
#include "scenario_tool/built_scenario_options.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/dump/dump_json.h"
#include "scenario_tool/view/view_page.h"

namespace scenario::tool {

namespace {

int view(const BuiltScenarioOptions& args, std::ostream& out) {
  const ScenarioPaths paths = find_built_scenario(args.dir, args.scenario, args.train_code);
  refuse_output_over_inputs(args.out, paths, "the page is made from");
  // The scenario as a whole is checked first (each file against the table), then every file is
  // decoded for the page exactly as `dump --json` decodes it, into the document it prints.
  load_scenario(paths);
  OrderedJson model = {{"files", OrderedJson::array()}, {"errors", OrderedJson::array()}};
  for (const auto& path : {paths.table, paths.grid, paths.profile}) {
    if (!path.empty()) {
      model["files"].push_back(dump_json(load_binary_file(path)));
    }
  }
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
      "page holds the same decoded model that 'dump --json' prints and needs no network.\n"
      "NAME and CODE may be left out when DIR holds one built scenario.");
  add_built_scenario_options(app, *options, "the page to write", "FILE.html");
  return [options](std::ostream& out, std::ostream&) { return view(*options, out); };
}

}  // namespace scenario::tool
