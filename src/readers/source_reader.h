#pragma once

#include "model/build_state.h"
#include "platform/workspace.h"

namespace scenario {

/// Reads the line source and then the train source of `state`'s scenario from the workspace
/// folder into the grid, the profile and the table, deleting each source once read. Reports
/// through `build_error` and `build_error_position` (the build's own record) and through the
/// findings in `state.trace` (the author's), and always returns: any failure while reading takes
/// the failure path (code 25).
void memorizza_dati(BuildState& state, const Workspace& workspace);

}  // namespace scenario
