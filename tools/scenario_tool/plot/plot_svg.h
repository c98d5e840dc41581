#pragma once

#include <string>

#include "readback/load.h"
#include "readback/scenario_facts.h"
#include "scenario_tool/plot/plot_parts.h"

namespace scenario::tool {

/// One SVG picture of a built scenario: (a) the plan of the line from the profile, its frame
/// fitted to the stretch in range and its labels, with the stations and location boards named
/// (names placed apart, with leader lines where they stand off), the signals, the mountain spans
/// and the slowdown; (b) a chart along the line of the speed limit (its top speed ticked), the
/// rows of items (signals, boards, markers, the slowdown with its warning board, mountain spans,
/// curves) and the gradient, over a distance axis in kilometres from the start and in the line's
/// kilometres, with the stations named with their times and the run-off shaded; and (c) a legend
/// of what is drawn. The speed chart carries the running-time estimate between timed stations
/// (`times`), with its time and the timetable's at the later station. Markers carry classes
/// ("plan-station", "chart-signal", ...) so they can be counted, and every text its font size, so
/// its box can be told from the file. Colours come from the colour table the page of `view` shares.
std::string plot_svg(const LoadedScenario& scenario, const ScenarioFacts& facts,
                     const RunningTimes& times, const PlotRange& range);

/// The picture of the whole line, with the default train model.
std::string plot_svg(const LoadedScenario& scenario);

}  // namespace scenario::tool
