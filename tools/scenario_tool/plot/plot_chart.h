#pragma once

// The chart along the line, shared by its parts: the speed chart on top, a band of rows of items
// in the middle, the gradient below, over a range of metres.

#include <cstdint>
#include <string>
#include <vector>

#include "scenario_tool/plot/plot_parts.h"

namespace scenario::tool {

/// The rows of items between the speed and the gradient chart, top down.
enum class ChartRow : std::size_t { signals, boards, markers, slowdown, mountains, curves };
inline constexpr std::size_t k_chart_rows = 6;

/// Where everything of the chart lies on the picture.
struct ChartLayout {
  const ScenarioFacts* facts = nullptr;
  const RunningTimes* times = nullptr;  // the running-time estimate, read from `facts`
  PlotRange range;
  double speed_top = 0, speed_bottom = 0;
  double strip_top = 0, strip_bottom = 0;
  double gradient_top = 0, gradient_bottom = 0;
  std::int64_t top_speed = 20;  // km/h, the highest limit in range
  double speed_max = 40;        // the speed chart's top
  double gradient_max = 5;      // the gradient chart's top and (negated) bottom

  /// The x of a metre; metres in range fall between k_plot_left and k_plot_right.
  double px(double metre) const;
  bool in_range(double metre) const {
    return metre >= static_cast<double>(range.from_m) && metre <= static_cast<double>(range.to_m);
  }
  double speed_y(double kmh) const;
  double gradient_y(double per_mille) const;
  /// The middle of a row, and its height.
  double row_y(ChartRow row) const;
  double row_height(ChartRow row) const;
};

/// Names of stations slanted above the speed chart, each with its time (and, where a section
/// ends, the running-time estimate's): where their feet go and how high the band above the chart
/// must be.
struct StationNames {
  std::vector<std::string> texts;
  std::vector<double> feet;  // x of the station
  std::vector<double> at;    // x of the name, spread apart
  double band = 10;
};
StationNames place_station_names(const ChartLayout& chart, double& width);
void draw_station_names(Svg& svg, const ChartLayout& chart, const StationNames& names);

/// The rows of items: signals, boards, markers, the slowdown with its name, mountain spans and
/// curves.
void draw_chart_rows(Svg& svg, const ChartLayout& chart);

/// The runs that reach into the range.
std::vector<ValueRun> runs_in_range(const std::vector<ValueRun>& runs, const PlotRange& range);

}  // namespace scenario::tool
