#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/scenario_table.h"
#include "model/track_grid.h"
#include "readback/file_kind.h"
#include "readback/scenario_files.h"

namespace scenario::tool {

/// One binary file, recognised by its content (a file the author renamed is still read as what it
/// holds), decoded and checked. For a grid or profile file the scenario-table file beside it (when
/// there is one) is read too, to check the cell or metre count against the line length and to name
/// stations and boards. The decoded content is shared, never copied: the table beside a grid may
/// be the very table of another file loaded with it.
struct LoadedFile {
  std::filesystem::path path;
  BinaryKind kind = BinaryKind::grid;
  /// The kind the name stands for, when it stands for one; differs from `kind` for a renamed file.
  std::optional<BinaryKind> kind_by_name;
  std::shared_ptr<const TrackGrid> grid;
  std::shared_ptr<const ScenarioTable> table;
  std::shared_ptr<const DecodedPlan> profile;
  std::shared_ptr<const ScenarioTable> table_beside;
  std::vector<std::string> notes;  // what could not be checked, for the author
};

/// Each of `paths` loaded, in the same order: the file, or the ToolError that names it, what was
/// expected and what was found. Every file is read once: a table beside a grid or profile that
/// is itself one of `paths` is not read again, nor one that two of them share.
std::vector<std::variant<LoadedFile, ToolError>> load_binary_files(
    const std::vector<std::filesystem::path>& paths);

/// How the kind was told, for the author: "grid file" when the name and the content agree,
/// "grid file (recognised by its content; the name does not say)" or "... the name says
/// scenario-table file)" otherwise.
std::string read_as_text(const LoadedFile& file);

/// A whole built scenario, each file checked against the table; each file read once.
struct LoadedScenario {
  ScenarioPaths paths;
  TrackGrid grid;
  ScenarioTable table;
  std::optional<DecodedPlan> profile;
};
LoadedScenario load_scenario(const ScenarioPaths& paths);

}  // namespace scenario::tool
