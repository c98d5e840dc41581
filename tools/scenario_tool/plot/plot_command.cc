#include "model/track_cell.h"
#include "platform/posix_file_system.h"
#include "readback/load.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/plot/plot_svg.h"

namespace scenario::tool {

const char* const k_plot_help =
    "usage: scenario_tool plot [--dir DIR] [--scenario NAME --train-code CODE] --out FILE.svg\n"
    "Draws a built scenario (its binary files in DIR, the current folder by default) as one\n"
    "SVG picture: the plan of the line with stations, signals and location boards, and a chart\n"
    "along the line of the speed limit, the gradient, the stations, signals and the slowdown.\n"
    "NAME and CODE may be left out when DIR holds one built scenario.\n";

int plot_command(const std::vector<std::string>& argv, std::ostream& out, std::ostream&) {
  const ParsedArgs args =
      parse_args(argv, {{"--dir", "--scenario", "--train-code", "--out"}, {"--help"}});
  if (args.has("--help")) {
    out << k_plot_help;
    return 0;
  }
  if (!args.positional.empty()) {
    throw UsageError("unexpected argument '" + args.positional.front() + "'");
  }
  const auto target = args.value("--out");
  if (!target) {
    throw UsageError("--out FILE.svg is required");
  }
  const ScenarioPaths paths = find_built_scenario(
      args.value("--dir").value_or("."), args.value("--scenario"), args.value("--train-code"));
  const LoadedScenario scenario = load_scenario(paths);
  try {
    real_file_system().replace_file(*target, plot_svg(scenario));
  } catch (const FileError& error) {
    throw ToolError("cannot write " + error.path().string() + ": " + error.reason());
  }
  out << "drew " << paths.table.stem().string() << " into " << *target << '\n';
  return 0;
}

}  // namespace scenario::tool
