#include <CLI/CLI.hpp>

#include "model/track_cell.h"
#include "platform/posix_file_system.h"
#include "platform/same_file.h"
#include "readback/display_text.h"
#include "readback/load.h"
#include "scenario_tool/args.h"
#include "scenario_tool/built_scenario_options.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/plot/plot_svg.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

int plot(const BuiltScenarioOptions& args, std::ostream& out) {
  const ScenarioPaths paths = find_built_scenario(args.dir, args.scenario, args.train_code);
  refuse_output_over_inputs(args.out, paths, "the picture is drawn from");
  const LoadedScenario scenario = load_scenario(paths);
  try {
    real_file_system().replace_file(args.out, plot_svg(scenario));
  } catch (const FileError& error) {
    throw ToolError("cannot write " + error.path().string() + ": " + error.reason());
  }
  out << "drew " << shown(paths.table.stem().string()) << " into " << shown(args.out) << '\n';
  return 0;
}

}  // namespace

CommandAction define_plot(CLI::App& app) {
  auto options = std::make_shared<BuiltScenarioOptions>();
  app.footer(
      "Draws a built scenario (its binary files in DIR, the current folder by default) as one\n"
      "SVG picture: the plan of the line with stations, signals, location boards, mountain spans\n"
      "and the slowdown, and a chart along the line of the speed limit, the signals, boards,\n"
      "markers, the slowdown and its warning board, mountain spans and the gradient, in\n"
      "kilometres from the start and in the line's kilometres, with a legend.\n"
      "NAME and CODE may be left out when DIR holds one built scenario.");
  add_built_scenario_options(app, *options, "the picture to write", "FILE.svg");
  return [options](std::ostream& out, std::ostream&) { return plot(*options, out); };
}

}  // namespace scenario::tool
