#pragma once

// One side of a comparison: a folder holding a built scenario's files, or its two sources
// (compiled in memory through the compile library), read as a built scenario.

#include <filesystem>
#include <string>

#include "readback/scenario_files.h"
#include "scenario_tool/decompile/decompile.h"

namespace scenario::tool {

struct ComparedScenario {
  BuiltFiles built;
  std::string described;  // "built files in A/" or "sources in A/, compiled in memory"
};

/// Reads `folder`: its built files when it holds one built scenario, otherwise its two sources
/// (one NAME_linea.txt and one NAME_CODE-.txt), compiled. Throws ToolError when it holds
/// neither, or sources that do not build (naming the first error).
ComparedScenario read_compared(const std::filesystem::path& folder);

/// The built scenario of `paths`, read as a side of a comparison. Throws ToolError.
BuiltFiles read_built(const ScenarioPaths& paths);

}  // namespace scenario::tool
