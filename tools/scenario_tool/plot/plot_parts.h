#pragma once

#include "readback/load.h"
#include "readback/scenario_facts.h"
#include "scenario_tool/plot/svg_text.h"

namespace scenario::tool {

/// The picture's width and the left and right edges of the plan's and the chart's room.
inline constexpr double k_plot_width = 1200;
inline constexpr double k_plot_left = 90;
inline constexpr double k_plot_right = 1140;

/// A step between axis ticks: 1, 2 or 5 times a power of ten, giving about `count` ticks over
/// `span` (a positive, finite span; anything else gives 1).
double tick_step(double span, int count);

/// Draws the plan of the line below `top`, its frame fitted to what it draws; returns the y
/// below it.
double draw_plan(Svg& svg, const LoadedScenario& scenario, const ScenarioFacts& facts, double top);

/// Draws the chart along the line below `top`; returns the y below it. `width` grows when a
/// station's name at the line's end needs more room on the right.
double draw_chart(Svg& svg, const ScenarioFacts& facts, double top, double& width);

/// Draws the legend of what the picture holds below `top`; returns the y below it.
double draw_legend(Svg& svg, const ScenarioFacts& facts, bool with_plan, double top);

/// The positions of the items of `kind`, along the line.
std::vector<std::int64_t> item_positions(const ScenarioFacts& facts, std::uint8_t kind);

}  // namespace scenario::tool
