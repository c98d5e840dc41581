#include "readers/reader_context.h"

// Placeholder until the train phase lands.
namespace scenario {
void read_train_source(ReaderContext&) {}
}  // namespace scenario
