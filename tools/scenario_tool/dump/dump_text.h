#pragma once

#include <ostream>

#include "readback/load.h"

namespace scenario::tool {

/// Prints a decoded binary file for a person: the table one line per used slot, the grid one
/// line per item and the stretch properties as runs, the profile as a few numbers.
void dump_text(std::ostream& out, const LoadedFile& file);

}  // namespace scenario::tool
