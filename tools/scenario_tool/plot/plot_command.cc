#include <CLI/CLI.hpp>

#include "model/track_cell.h"
#include "platform/posix_file_system.h"
#include "platform/same_file.h"
#include "readback/display_text.h"
#include "readback/load.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/plot/plot_svg.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

/// What the plot command's line gives.
struct PlotOptions {
  std::string dir = ".";
  std::optional<std::string> scenario;
  std::optional<std::string> train_code;
  std::string out;
};

int plot(const PlotOptions& args, std::ostream& out) {
  const ScenarioPaths paths = find_built_scenario(args.dir, args.scenario, args.train_code);
  for (const fs::path& read : {paths.table, paths.grid, paths.profile}) {
    if (!read.empty() && same_file(args.out, read)) {
      throw ToolError(args.out + ": is " + read.string() +
                      ", a binary file the picture is drawn from; nothing was written (choose "
                      "another --out)");
    }
  }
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
  auto options = std::make_shared<PlotOptions>();
  app.footer(
      "Draws a built scenario (its binary files in DIR, the current folder by default) as one\n"
      "SVG picture: the plan of the line with stations, signals, location boards, mountain spans\n"
      "and the slowdown, and a chart along the line of the speed limit, the signals, boards,\n"
      "markers, the slowdown and its warning board, mountain spans and the gradient, in\n"
      "kilometres from the start and in the line's kilometres, with a legend.\n"
      "NAME and CODE may be left out when DIR holds one built scenario.");
  app.add_option("--dir", options->dir, "the folder of the built scenario")->type_name("DIR");
  app.add_option("--scenario", options->scenario, "the scenario's name")->type_name("NAME");
  app.add_option("--train-code", options->train_code, "the scenario's train code")
      ->type_name("CODE");
  app.add_option("--out", options->out, "the picture to write")->type_name("FILE.svg")->required();
  return [options](std::ostream& out, std::ostream&) { return plot(*options, out); };
}

}  // namespace scenario::tool
