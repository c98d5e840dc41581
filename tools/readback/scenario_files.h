#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/checked_read.h"

namespace scenario::tool {

/// A failure the tool reports to the author and ends with exit status 1.
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& what) : std::runtime_error(what) {}
};

/// The whole content of a regular file of at most `limit` bytes; anything else (a FIFO, a
/// device, a folder, a longer file) is refused before it is read. Throws ToolError naming the
/// file and the reason.
std::string read_whole_file(const std::filesystem::path& path, const ReadLimit& limit);

/// The three files of one built scenario in a folder (the profile file may be missing: a build
/// without profile has none).
struct ScenarioPaths {
  std::string scenario_name;  // empty when it cannot be told (no profile file)
  std::string train_code;
  std::filesystem::path profile;  // empty when there is none
  std::filesystem::path table;
  std::filesystem::path grid;
};

/// Finds the built scenario `name` / `code` in `folder`, or, when both are left out, the one
/// built scenario the folder holds. Throws ToolError when it is missing, incomplete or not the
/// only one.
ScenarioPaths find_built_scenario(const std::filesystem::path& folder,
                                  const std::optional<std::string>& name,
                                  const std::optional<std::string>& code);

/// The scenario-table file that belongs beside a grid file ("X.dat" -> "X.sim") or a profile
/// file ("S_linea.dat" -> the one "S_*.sim" in its folder), when it exists.
std::optional<std::filesystem::path> table_beside_grid(const std::filesystem::path& grid);
std::optional<std::filesystem::path> table_beside_profile(const std::filesystem::path& profile);

/// By the names alone: whether `table` is a scenario-table file's name that belongs beside the
/// grid file `grid` ("X.sim" beside "X.dat"), or beside the profile file `profile` (an "S_*.sim"
/// beside "S_linea.dat"; when a folder holds several, which one belongs is unclear).
bool table_named_beside_grid(const std::string& grid, const std::string& table);
bool table_named_beside_profile(const std::string& profile, const std::string& table);

}  // namespace scenario::tool
