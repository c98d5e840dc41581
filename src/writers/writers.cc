#include "writers/writers.h"

// Placeholder until the writers land.
namespace scenario {
void dati_linea(const BuildState&, const Workspace&) {}
void dati_treno(const BuildState&, const Workspace&) {}
void dati_note(const BuildState&, const Workspace&) {}
void dati_rallentamenti(const BuildState&, const Workspace&) {}
void dati_scheda(const BuildState&, const Workspace&) {}
}  // namespace scenario
