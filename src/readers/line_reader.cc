#include "readers/reader_context.h"

// Placeholder until the line phase lands.
namespace scenario {
LinePhaseEnd read_line_source(ReaderContext&) {
  return LinePhaseEnd::stop;
}
}  // namespace scenario
