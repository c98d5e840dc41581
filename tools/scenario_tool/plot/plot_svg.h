#pragma once

#include <string>

#include "readback/load.h"

namespace scenario::tool {

/// One SVG picture of a built scenario: (a) the plan of the line from the profile, with the
/// stations (named), signals and location boards at their positions, and (b) a chart along the
/// line in kilometres of the speed limit, the gradient, the stations, the signals and the
/// slowdown. Markers carry the classes "plan-station", "plan-signal", "plan-board",
/// "chart-station", "chart-signal" and "chart-slowdown", so they can be counted.
std::string plot_svg(const LoadedScenario& scenario);

}  // namespace scenario::tool
