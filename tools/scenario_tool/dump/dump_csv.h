#pragma once

#include <ostream>

#include "readback/load.h"

namespace scenario::tool {

/// One row per cell (grid), per slot (table) or per metre (profile), with every member, under a
/// header row. Texts are quoted; the table's texts are given as UTF-8.
void dump_csv(std::ostream& out, const LoadedFile& file);

}  // namespace scenario::tool
