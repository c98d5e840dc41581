#pragma once

#include "model/build_state.h"
#include "platform/workspace.h"

namespace scenario {

/// The five writers: each replaces its file in the workspace folder. Throw FileError.
void dati_linea(const BuildState& state, const Workspace& workspace);
void dati_treno(const BuildState& state, const Workspace& workspace);
void dati_note(const BuildState& state, const Workspace& workspace);
void dati_rallentamenti(const BuildState& state, const Workspace& workspace);
void dati_scheda(const BuildState& state, const Workspace& workspace);

}  // namespace scenario
