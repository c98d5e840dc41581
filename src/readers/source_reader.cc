#include "readers/source_reader.h"

// Placeholder until the source reader lands.
namespace scenario {
void memorizza_dati(BuildState&, const Workspace&) {}
}  // namespace scenario
