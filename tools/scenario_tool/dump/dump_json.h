#pragma once

#include <nlohmann/json.hpp>

#include "readback/load.h"

namespace scenario::tool {

/// One decoded binary file as JSON: every member of every cell or slot, or every point of the
/// plan (so the file can be written again from it), beside the decoded view.
nlohmann::json dump_json(const LoadedFile& file);

}  // namespace scenario::tool
