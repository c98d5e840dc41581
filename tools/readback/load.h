#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/scenario_table.h"
#include "model/track_grid.h"
#include "readback/decode.h"
#include "readback/scenario_files.h"

namespace scenario::tool {

/// One binary file, recognised by its content (a file the author renamed is still read as what it
/// holds), decoded and checked. For a grid or profile file the scenario-table file beside it (when
/// there is one) is read too, to check the cell or metre count against the line length and to name
/// stations and boards.
struct LoadedFile {
  std::filesystem::path path;
  BinaryKind kind = BinaryKind::grid;
  /// The kind the name stands for, when it stands for one; differs from `kind` for a renamed file.
  std::optional<BinaryKind> kind_by_name;
  std::optional<TrackGrid> grid;
  std::optional<ScenarioTable> table;
  std::optional<DecodedPlan> profile;
  std::optional<ScenarioTable> table_beside;
  std::vector<std::string> notes;  // what could not be checked, for the author
};

/// Throws ToolError that names the file, what was expected and what was found.
LoadedFile load_binary_file(const std::filesystem::path& path);

/// How the kind was told, for the author: "grid file" when the name and the content agree,
/// "grid file (recognised by its content; the name does not say)" or "... the name says
/// scenario-table file)" otherwise.
std::string read_as_text(const LoadedFile& file);

/// A whole built scenario, each file checked against the table.
struct LoadedScenario {
  ScenarioPaths paths;
  TrackGrid grid;
  ScenarioTable table;
  std::optional<DecodedPlan> profile;
};
LoadedScenario load_scenario(const ScenarioPaths& paths);

}  // namespace scenario::tool
