#pragma once

#include "model/build_state.h"
#include "platform/workspace.h"

namespace scenario {

inline constexpr const char* k_scenario_name = "Velmara_Ostrina2";
inline constexpr const char* k_train_code = "TX 2761";

/// The whole build of the scenario carried in the program, in the workspace folder: identity,
/// status line, the five writers, the compile step. Returns the exit status: 0 for a build
/// without any error, otherwise non-zero after a message on standard error.
int form_load(BuildState& state, const Workspace& workspace);

}  // namespace scenario
