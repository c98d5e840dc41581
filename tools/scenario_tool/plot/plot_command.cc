/*
 * Defines the plot command and runs it. The parsed options go into a PlotOptions shared with the
 * returned action. plot then reads the built scenario and turns --from and --to into a metre
 * range. It estimates the running times with the chosen train model and writes the SVG from
 * plot_svg into the output file.
 */
#include <CLI/CLI.hpp>

#include "model/track_cell.h"
#include "platform/posix_file_system.h"
#include "platform/same_file.h"
#include "readback/display_text.h"
#include "readback/load.h"
#include "readback/scenario_place.h"
#include "scenario_tool/args.h"
#include "scenario_tool/built_scenario_options.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/plot/plot_svg.h"
#include "scenario_tool/times/times_checked.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

struct PlotOptions {
  BuiltScenarioOptions built;
  std::optional<std::string> from;
  std::optional<std::string> to;
  TimesOptions times;
};

int plot(const PlotOptions& args, std::ostream& out) {
  const BuiltScenario built = read_built_scenario(args.built, "the picture is drawn from");
  const ScenarioFacts& facts = built.facts;
  // The range defaults to the whole line. It counts as whole only when neither end was given, so
  // even --from 0 draws the faint rest of the line in the plan.
  PlotRange range{0, facts.line_length_m, !args.from && !args.to};
  if (args.from) {
    range.from_m = place_of_option(facts, "--from", *args.from).metre;
  }
  if (args.to) {
    range.to_m = place_of_option(facts, "--to", *args.to).metre;
  }
  // An empty or reversed range, such as --from and --to naming the same place, stops before
  // anything is computed or written.
  if (range.from_m >= range.to_m) {
    throw ToolError("--from " + metres_text(range.from_m) + " m is not before --to " +
                    metres_text(range.to_m) + " m; nothing was drawn");
  }
  // Only a FileError is turned into a ToolError naming the path; other exceptions pass through
  // unchanged.
  try {
    const RunningTimes times = running_times(facts, built.scenario.table, args.times.model());
    real_file_system().replace_file(args.built.out, plot_svg(built.scenario, facts, times, range));
  } catch (const FileError& error) {
    throw ToolError("cannot write " + error.path().string() + ": " + error.reason());
  }
  out << "drew " << shown(built.scenario.paths.table.stem().string()) << " into "
      << shown(args.built.out) << '\n';
  return 0;
}

}  // namespace

CommandAction define_plot(CLI::App& app) {
  // Held by a shared pointer so the options CLI11 fills while parsing are the same ones the
  // returned action reads later.
  auto options = std::make_shared<PlotOptions>();
  app.footer(
      "Draws a built scenario (its binary files in DIR, the current folder by default) as one\n"
      "SVG picture: the plan of the line with stations, signals, location boards, mountain spans\n"
      "and the slowdown, and a chart along the line of the speed limit, the signals, boards,\n"
      "markers, the slowdown and its warning board, mountain spans, curves and the gradient, in\n"
      "kilometres from the start and in the line's kilometres, with a legend. --from and --to\n"
      "draw a stretch: a kilometre of the line (324.950 or 324+950), a position (213950 m) or a\n"
      "station's name; the line's start and end when left out.\n"
      "NAME and CODE may be left out when DIR holds one built scenario.");
  add_built_scenario_options(app, options->built, "the picture to write", "FILE.svg");
  app.add_option("--from", options->from, "where the picture starts")->type_name("KM");
  app.add_option("--to", options->to, "where the picture ends")->type_name("KM");
  add_train_model_options(app, options->times);
  // The action runs plot on the parsed options and reports to the first stream.
  return [options](std::ostream& out, std::ostream&) { return plot(*options, out); };
}

}  // namespace scenario::tool
