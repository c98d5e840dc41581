#pragma once

#include <string>

#include "readback/load.h"

namespace scenario::tool {

/// One SVG picture of a built scenario: (a) the plan of the line from the profile, its frame
/// fitted to the track and its labels, with the stations and location boards named (names placed
/// apart, with leader lines where they stand off), the signals, the mountain spans and the
/// slowdown; (b) a chart along the line of the speed limit (its top speed ticked), the rows of
/// items (signals, boards, markers, the slowdown with its warning board, mountain spans) and the
/// gradient, over a distance axis in kilometres from the start and in the line's kilometres; and
/// (c) a legend of what is drawn. Markers carry classes ("plan-station", "chart-signal", ...) so
/// they can be counted, and every text its font size, so its box can be told from the file.
std::string plot_svg(const LoadedScenario& scenario);

}  // namespace scenario::tool
