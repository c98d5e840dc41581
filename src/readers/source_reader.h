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

struct CheckingRun;

/// The checking run after the build's reading stopped (`run.reached`): reads both sources of a
/// fresh `state` from `workspace` to their ends (deleting them as the build does: give it a file
/// system that keeps them). A code that
/// would stop the reading is told by `run.tell_code` and its record passed over; without a line
/// length a grid of the longest line stands in, and findings that need the real grid are left
/// out. `state.trace.diagnostics` keeps only what lies beyond `run.reached`, each marked
/// `after_stop`. Returns false when no line length was read and the stand-in grid took its place.
bool check_after_stop(BuildState& state, const Workspace& workspace, const CheckingRun& run);

}  // namespace scenario
