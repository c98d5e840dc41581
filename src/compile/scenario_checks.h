#pragma once

#include "model/build_state.h"
#include "model/diagnostic.h"

namespace scenario {

/// The checks of the scenario as a whole, made after the build on the records it read: items
/// and stretch records beyond the line's end, station and clock times out of range or falling
/// back along the route, speed and adhesion lists that do not start at 0, positions and lengths
/// written with a point, slowdowns outside the line, in a station or not slower than the limit,
/// and location boards whose kilometre disagrees with the chainage. Each is a warning at the
/// record's field; none changes what the build wrote. The checks of lists and slowdowns read the
/// whole model and are made only when the build recorded no error code.
Diagnostics scenario_findings(const BuildState& state);

/// Adds the findings of `scenario_findings` to `diagnostics`. A position or length written with
/// a point that a reader already reported as rounded is reported once, as the more telling
/// `metres-with-point`.
void add_scenario_findings(Diagnostics& diagnostics, const BuildState& state);

}  // namespace scenario
