#pragma once

#include "model/build_state.h"

namespace scenario {

/// Warns about an item in cell 1 whose values the stamp will overwrite; one that leaves a value
/// there makes the stamp fail instead (the compile library reports that failure). Runs after the
/// marker pass.
void check_cell_one(BuildState& state);

/// Puts the findings in file order: the line source's, then the train source's, each by line
/// and column. The build's error code comes after them, told by whoever shows them.
void order_diagnostics(BuildState& state);

}  // namespace scenario
