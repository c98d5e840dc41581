#pragma once

#include <nlohmann/json.hpp>

#include "readback/json_model.h"
#include "readback/load.h"

namespace scenario::tool {

/// One decoded binary file as JSON: every member of every cell or slot, or every point of the
/// plan (so the file can be written again from it), beside the decoded view; first which file it
/// is and what it was read as.
OrderedJson dump_json(const LoadedFile& file);

}  // namespace scenario::tool
