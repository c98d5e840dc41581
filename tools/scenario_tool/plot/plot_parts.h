#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "readback/load.h"
#include "readback/running_times.h"
#include "readback/scenario_facts.h"
#include "scenario_tool/plot/svg_text.h"

namespace scenario::tool {

/// The picture's width and the left and right edges of the plan's and the chart's room.
inline constexpr double k_plot_width = 1200;
inline constexpr double k_plot_left = 90;
inline constexpr double k_plot_right = 1140;

/// The stretch of line a picture shows, in metres from the start: the whole line, or the range
/// `plot --from --to` asks for.
struct PlotRange {
  std::int64_t from_m = 0;
  std::int64_t to_m = 0;
  bool whole = true;
};

/// A step between axis ticks: 1, 2 or 5 times a power of ten, giving about `count` ticks over
/// `span` (a positive, finite span; anything else gives 1).
double tick_step(double span, int count);

/// Draws the plan of the line below `top`, its frame fitted to the stretch in range (the rest of
/// the line faint); returns the y below it.
double draw_plan(Svg& svg, const LoadedScenario& scenario, const ScenarioFacts& facts,
                 const PlotRange& range, double top);

/// Draws the chart along the line below `top`, with the running-time estimate in the speed chart;
/// returns the y below it. `width` grows when a station's name at the range's end needs more
/// room on the right.
double draw_chart(Svg& svg, const ScenarioFacts& facts, const RunningTimes& times,
                  const PlotRange& range, double top, double& width);

/// Draws the legend of what the picture holds below `top`; returns the y below it.
double draw_legend(Svg& svg, const ScenarioFacts& facts, const RunningTimes& times,
                   const PlotRange& range, bool with_plan, double top);

/// The positions of the items of `kind` within the range, along the line.
std::vector<std::int64_t> item_positions(const ScenarioFacts& facts, std::uint8_t kind,
                                         const PlotRange& range);

/// The picture's style sheet: each class in its colour of the colour table.
std::string plot_style();

}  // namespace scenario::tool
