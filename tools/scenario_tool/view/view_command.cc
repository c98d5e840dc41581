/*
 * Defines the `view` command, which writes a built scenario as one HTML page. `define_view`
 * registers the options and returns an action. When run, that action reads the built scenario,
 * times its sections with the train model from the options and builds the page's JSON model. It
 * then adds the place to open at and the differences from another build when asked, and writes the
 * page.
 */
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "platform/posix_file_system.h"
#include "readback/display_text.h"
#include "readback/load.h"
#include "readback/scenario_place.h"
#include "scenario_tool/args.h"
#include "scenario_tool/built_scenario_options.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/decompile/built_differences.h"
#include "scenario_tool/diff/compared_scenario.h"
#include "scenario_tool/diff/scenario_diff.h"
#include "scenario_tool/times/times_checked.h"
#include "scenario_tool/view/view_model.h"
#include "scenario_tool/view/view_page.h"

namespace scenario::tool {

namespace {

// Filled in by CLI11 while the command line is parsed; `view` reads it when the action runs.
struct ViewOptions {
  BuiltScenarioOptions built;
  std::optional<std::string> at;
  std::optional<std::string> compare;
  TimesOptions times;
};

/// The places where the build in `folder` differs from this one, for the page to mark: each
/// record change (and the automatic pass's markers) with where it lies and what changed.
OrderedJson compared_changes(const BuiltScenario& built, const std::string& folder) {
  // This build is read again from its paths and compared with the other folder's build.
  const ComparedScenario other = read_compared(folder);
  const ScenarioDiff d = diff_scenarios(read_built(built.scenario.paths), other.built);
  OrderedJson changes = OrderedJson::array();
  auto add = [&changes](const RecordChange& c) {
    // Each change becomes its text, made valid UTF-8, and the metres it spans.
    changes.push_back({{"text", utf8_text(c.text)}, {"from_m", c.from_m}, {"to_m", c.to_m}});
  };
  for (const RecordChange& c : d.changes) {
    add(c);
  }
  // The automatic pass's markers are added as one change, and only when there are any.
  if (!d.automatic_markers.places.empty()) {
    add(d.automatic_markers);
  }
  for (const MemberDifference& m : d.unexplained) {
    // Only differences in the grid file have a place on the line. Their cell range is turned into
    // metres at 50 m a cell, so cells 10 to 12 give 500 to 600 m.
    if (m.place.file == BinaryKind::grid) {
      add({place_text(m.place) + ": " + m.what, m.place.first * 50, m.place.last * 50, {}});
    }
  }
  // Two parts: a description of the other build, and the change list that `view` copies into the
  // model.
  return {{"other", utf8_text(other.described)}, {"changes", changes}};
}

int view(const ViewOptions& args, std::ostream& out) {
  // The page carries the facts derived from the files (and the plan in levels of detail), not
  // `dump --json`'s documents.
  const BuiltScenario built = read_built_scenario(args.built, "the page is made from");
  const ScenarioFacts& facts = built.facts;
  // The running times feed the page's speed lane and are timed with the train model from the
  // options.
  const RunningTimes times = running_times(facts, built.scenario.table, args.times.model());
  OrderedJson model = view_model(built.scenario, facts, times);
  if (args.at) {
    // `--at` is resolved against the derived facts; the page gets both the metre and the label.
    const Place p = place_of_option(facts, "--at", *args.at);
    model["at"] = {{"metre", p.metre}, {"label", p.label}};
  }
  if (args.compare) {
    const OrderedJson compared = compared_changes(built, *args.compare);
    model["compared"] = compared["other"];
    model["changes"] = compared["changes"];
  }
  try {
    // The whole page is written through `replace_file_with`. A file error is turned into a
    // `ToolError` that names the path and the reason.
    real_file_system().replace_file_with(
        args.built.out, [&model](ByteOutput& page) { write_view_page(model, page); });
  } catch (const FileError& error) {
    throw ToolError("cannot write " + error.path().string() + ": " + error.reason());
  }
  out << "wrote the view of " << shown(built.scenario.paths.table.stem().string()) << " into "
      << shown(args.built.out) << '\n';
  return 0;
}

}  // namespace

CommandAction define_view(CLI::App& app) {
  // A shared pointer, because the options must outlive this call: CLI11 writes into them during
  // parsing, and the returned action reads them later.
  auto options = std::make_shared<ViewOptions>();
  app.footer(
      "Writes a built scenario (its binary files in DIR, the current folder by default) as one\n"
      "self-contained HTML page to open in a browser: the plan of the line and a chart along it\n"
      "that zoom and pan down to single 50 m cells, every item and stretch value, the fields of\n"
      "the cell under the pointer, and a search for stations, board texts, kilometres, signals\n"
      "and items. --at opens the page at a kilometre of the line (324.950 or 324+950), a\n"
      "position (213950 m) or a station's name. The speed lane draws the running-time\n"
      "estimate between timed stations ('scenario_tool times'; --acceleration, --braking and\n"
      "--margin set its train model). The page holds the scenario's decoded facts\n"
      "and its plan thinned to what a screen shows ('dump --json' keeps every point); it needs\n"
      "no network. NAME and CODE may be left out when DIR holds one built scenario.");
  add_built_scenario_options(app, options->built, "the page to write", "FILE.html");
  app.add_option("--at", options->at, "where the page opens")->type_name("PLACE");
  app.add_option("--compare", options->compare,
                 "mark the places where the build (or the sources) in OTHER differs, as diff names "
                 "them")
      ->type_name("OTHER");
  add_train_model_options(app, options->times);
  // The error stream is not used; failures are thrown to `run`.
  return [options](std::ostream& out, std::ostream&) { return view(*options, out); };
}

}  // namespace scenario::tool
