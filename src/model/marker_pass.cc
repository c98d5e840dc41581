#include "model/marker_pass.h"

// Placeholder until the marker pass lands.
namespace scenario {
void automatic_markers(BuildState&) {}
}  // namespace scenario
