/*
 * Builds the whole plot as one standalone SVG document. A CSS style block is generated from a
 * table of class rules. The plan, chart and legend parts then draw the body top to bottom, each
 * starting at the y where the previous one stopped. The second overload derives the facts and
 * running times with a default train model and plots the whole line. The `<svg>` header needs the
 * final width and height, so the body is drawn into its own stream first and wrapped afterwards.
 */
#include "scenario_tool/plot/plot_svg.h"

#include <cmath>
#include <sstream>

#include "readback/display_text.h"
#include "readback/scenario_place.h"
#include "scenario_tool/colours.h"
#include "scenario_tool/plot/plot_parts.h"
#include "scenario_tool/plot/svg_text.h"

namespace scenario::tool {

std::string plot_style() {
  // One CSS rule. Its declarations are `before`, then the colour text, then `after`, so the colour
  // becomes the value of the last property named in `before`.
  struct Rule {
    const char* selector;
    const char* before;  // the property the colour goes to, with what comes before it
    Colour colour;
    const char* after;
  };
  // Two entries share `.chart-warning-board`. CSS merges them, so that board gets its fill from
  // one colour and its stroke from another.
  static const Rule k_rules[] = {
      {".title", "fill:", Colour::text, ""},
      {".frame", "fill:none;stroke-width:1;stroke:", Colour::axis, ""},
      {".axis", "stroke-width:1;stroke:", Colour::axis, ""},
      {".grid", "stroke-width:1;stroke:", Colour::grid, ""},
      {".leader", "stroke-width:1;stroke:", Colour::axis, ""},
      {".tick,.row-label", "fill:", Colour::axis, ""},
      {".track", "fill:none;stroke-width:2;stroke:", Colour::track, ""},
      {".track-faint", "fill:none;stroke-width:2;stroke:", Colour::track_faint, ""},
      {".plan-mountain", "fill:none;stroke-width:7;stroke-opacity:0.6;stroke:", Colour::terrain,
       ""},
      {".plan-slowdown", "fill:none;stroke-width:9;stroke-opacity:0.8;stroke:", Colour::slowdown,
       ""},
      {".plan-signal", "fill:", Colour::signal, ""},
      {".plan-board", "fill:", Colour::location_board, ""},
      {".plan-station", "fill:#fff;stroke-width:2;stroke:", Colour::station, ""},
      {".station-label", "fill:", Colour::station, ""},
      {".board-label", "fill:", Colour::location_board, ""},
      {".speed", "fill:none;stroke-width:2;stroke:", Colour::speed, ""},
      {".top-speed", "stroke-width:0.8;stroke-dasharray:2,3;stroke:", Colour::speed, ""},
      {".gradient", "fill:none;stroke-width:1.5;stroke:", Colour::gradient, ""},
      {".chart-signal", "stroke-width:1.2;stroke:", Colour::signal, ""},
      {".chart-station", "stroke-width:1;stroke-dasharray:3,3;stroke:", Colour::station, ""},
      {".chart-slowdown", "fill-opacity:0.25;fill:", Colour::slowdown, ""},
      {".chart-board", "fill:", Colour::location_board, ""},
      {".chart-speed-board", "fill:#fff;stroke-width:1.2;stroke:", Colour::speed_board, ""},
      {".chart-speed-marker", "fill:", Colour::marker, ""},
      {".chart-marker", "fill:#fff;stroke-width:1.2;stroke:", Colour::marker, ""},
      {".chart-warning-board", "stroke-width:1;fill:", Colour::warning_fill, ""},
      {".chart-warning-board", "stroke:", Colour::slowdown, ""},
      {".chart-mountain", "fill-opacity:0.7;fill:", Colour::terrain, ""},
      {".chart-curve-right", "fill-opacity:0.7;fill:", Colour::curve_right, ""},
      {".chart-curve-left", "fill-opacity:0.7;fill:", Colour::curve_left, ""},
      {".curve-label", "fill:", Colour::text, ""},
      {".run-off", "fill-opacity:0.15;fill:", Colour::run_off, ""},
      {".run-off-label", "fill:", Colour::run_off, ""},
      {".slowdown-label", "fill:", Colour::slowdown, ""},
      {".slowdown-speed", "stroke-width:2;stroke:", Colour::slowdown, ""},
      {".estimate", "fill:none;stroke-width:1.5;stroke:", Colour::estimate, ""},
      {".estimate-label", "fill:", Colour::estimate, ""},
  };
  std::string out;
  for (const Rule& r : k_rules) {
    // Example: the `.grid` entry yields `.grid{stroke-width:1;stroke:` followed by the text
    // `light(Colour::grid)` returns and `}`.
    out += std::string(r.selector) + "{" + r.before + light(r.colour) + r.after + "}\n";
  }
  return out;
}

std::string plot_svg(const LoadedScenario& scenario, const ScenarioFacts& d,
                     const RunningTimes& times, const PlotRange& range) {
  Svg body;
  // `line_length_m` is in metres. Dividing by 1000 and printing with `svg_number`'s single decimal
  // turns 17230 m into "17.2" km.
  std::string heading = "Scenario " + utf8_text(scenario.paths.table.stem().string()) + ": line " +
                        svg_number(static_cast<double>(d.line_length_m) / 1000.0) + " km, " +
                        std::to_string(d.stations.size()) + " stations, " +
                        std::to_string(d.signals.size()) + " signals";
  // Only a partial range adds its bounds to the heading. The line-kilometre form is added only
  // when `chainage.at` gives a value for both ends.
  if (!range.whole) {
    heading += "; from " + metres_text(range.from_m) + " to " + metres_text(range.to_m) + " m";
    const auto a = d.chainage.at(range.from_m);
    const auto b = d.chainage.at(range.to_m);
    if (a && b) {
      heading += " (km " + km_text(*a) + " to " + km_text(*b) + ")";
    }
  }
  // The title sits at y 24 in 15 px bold, and the plan starts at 34, just below it.
  body.text(k_plot_left, 24, heading, 15, Anchor::start, "title", true);
  // Each part returns the y just below what it drew, and the next part starts there.
  double y = draw_plan(body, scenario, d, range, 34);
  double width = k_plot_width;
  y = draw_chart(body, d, times, range, y, width);
  y = draw_legend(body, d, times, range, scenario.profile.has_value(), y);
  // Adds an 8 px bottom margin and rounds up to a whole pixel, as the width is rounded too.
  const double height = std::ceil(y + 8);
  width = std::ceil(width);

  // The paper rectangle is written before the body, so it is painted underneath everything drawn.
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << svg_number(width) << "\" height=\""
      << svg_number(height) << "\" viewBox=\"0 0 " << svg_number(width) << ' ' << svg_number(height)
      << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
      << "<style>\n"
      << plot_style() << "</style>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"" << light(Colour::paper) << "\"/>\n"
      << body.out.str() << "</svg>\n";
  return svg.str();
}

std::string plot_svg(const LoadedScenario& scenario) {
  // Without a profile, the plan access is default-constructed.
  const ScenarioFacts facts =
      derive_facts(scenario.grid, scenario.table,
                   scenario.profile ? plan_access(*scenario.profile) : PlanAccess{});
  // The range runs from 0 to the line length with `whole` set, so the heading gets no from/to
  // part.
  return plot_svg(scenario, facts, running_times(facts, scenario.table, TrainModel{}),
                  PlotRange{0, facts.line_length_m, true});
}

}  // namespace scenario::tool
