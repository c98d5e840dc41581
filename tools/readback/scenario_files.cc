/*
 * Finds the files of one built scenario in a folder and matches a scenario-table file to the grid
 * or profile file beside it. find_built_scenario has two paths. Given a name and code, it builds
 * the file names from them. Given neither, it scans the folder for "X.sim" files with an "X.dat"
 * beside them and splits X using the profile files it finds. Either way it then checks that the
 * table and grid exist; the profile is set only when its file is there. The pairing helpers work
 * from file names alone, except table_beside_profile, which lists the profile's folder.
 * read_whole_file turns the checked reader's FileError into ToolError, so callers catch one type.
 */
#include "readback/scenario_files.h"

#include <vector>

#include "model/file_names.h"

namespace scenario::tool {
namespace fs = std::filesystem;
namespace {

/// `s` ends with `tail` after at least one character of a name.
bool ends_with(const std::string& s, std::string_view tail) {
  // The strict ">" keeps a bare tail from matching: "a.sim" (5 > 4) ends with ".sim", but ".sim"
  // itself does not.
  return s.size() > tail.size() && s.ends_with(tail);
}

bool is_file(const fs::path& p) {
  // With the error_code overload, a path that cannot be examined counts as "not a file" instead of
  // throwing.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

std::string read_whole_file(const fs::path& path, const ReadLimit& limit) {
  try {
    return read_checked_file(path, limit);
  } catch (const FileError& error) {
    throw ToolError(error.what());
  }
}

ScenarioPaths find_built_scenario(const fs::path& folder, const std::optional<std::string>& name,
                                  const std::optional<std::string>& code) {
  // The table and grid names need both parts, so a name without a code (or the reverse) is
  // refused.
  if (name.has_value() != code.has_value()) {
    throw ToolError("give both --scenario and --train-code, or neither");
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    throw ToolError(folder.string() + ": no such folder");
  }
  ScenarioPaths paths;
  if (name) {
    paths.scenario_name = *name;
    paths.train_code = *code;
    paths.table = folder / table_file_name(*name, *code);
    paths.grid = folder / grid_file_name(*name, *code);
    // The profile stays empty when its file is absent; scenario_name and train_code still come
    // from the arguments.
    if (is_file(folder / profile_file_name(*name))) {
      paths.profile = folder / profile_file_name(*name);
    }
  } else {
    // Every "X.sim" with an "X.dat" beside it is a built scenario; a profile file "S_linea.dat"
    // whose S + "_" begins X splits X into the scenario name and the train code.
    std::vector<ScenarioPaths> found;
    // When the folder cannot be listed, ec is set and the loop sees no entries, which ends in the
    // "holds no built scenario" error below.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string file = entry.path().filename().string();
      if (!entry.is_regular_file() || !ends_with(file, ".sim")) {
        continue;
      }
      // Drops the four characters of ".sim"; ends_with guarantees at least one character is left.
      const std::string stem = file.substr(0, file.size() - 4);
      if (!is_file(folder / (stem + ".dat"))) {
        continue;
      }
      ScenarioPaths p;
      p.table = entry.path();
      p.grid = folder / (stem + ".dat");
      // Tries every underscore from left to right, and a later match overwrites an earlier one, so
      // the longest S with a profile wins. For "A_B_C" with profiles for both "A" and "A_B", the
      // name is "A_B" and the code is "C". With no match, the name and code stay empty.
      for (std::size_t cut = stem.find('_'); cut != std::string::npos;
           cut = stem.find('_', cut + 1)) {
        const std::string s = stem.substr(0, cut);
        if (is_file(folder / profile_file_name(s))) {
          p.scenario_name = s;
          p.train_code = stem.substr(cut + 1);
          p.profile = folder / profile_file_name(s);
        }
      }
      found.push_back(p);
    }
    if (found.empty()) {
      throw ToolError(folder.string() +
                      ": holds no built scenario (no NAME_CODE.sim with its NAME_CODE.dat)");
    }
    if (found.size() > 1) {
      throw ToolError(folder.string() + ": holds " + std::to_string(found.size()) +
                      " built scenarios; choose one with --scenario and --train-code");
    }
    paths = found.front();
  }
  // In the named case the table and grid have not been checked yet; a scanned scenario passes here
  // because it was found that way.
  for (const fs::path& p : {paths.table, paths.grid}) {
    if (!is_file(p)) {
      throw ToolError(p.string() + ": not found; build the scenario first");
    }
  }
  return paths;
}

bool table_named_beside_grid(const std::string& grid, const std::string& table) {
  // Only the file names are compared, so the grid's folder plays no part. A grid with no extension
  // gets ".sim" appended.
  return fs::path(grid).replace_extension(".sim").filename().string() == table;
}

bool table_named_beside_profile(const std::string& profile, const std::string& table) {
  const std::string suffix = "_linea.dat";
  if (!ends_with(profile, suffix)) {
    return false;
  }
  // "ROMA_linea.dat" gives the prefix "ROMA_", which "ROMA_IC.sim" matches; "ROMA.sim" has no
  // underscore and does not.
  const std::string prefix = profile.substr(0, profile.size() - suffix.size()) + "_";
  return table.rfind(prefix, 0) == 0 && ends_with(table, ".sim");
}

std::optional<fs::path> table_beside_grid(const fs::path& grid) {
  fs::path table = grid;
  table.replace_extension(".sim");
  if (is_file(table)) {
    return table;
  }
  return std::nullopt;
}

std::optional<fs::path> table_beside_profile(const fs::path& profile) {
  const std::string file = profile.filename().string();
  std::optional<fs::path> found;
  std::error_code ec;
  // A bare file name has an empty parent path, so the current folder "." is listed instead.
  const fs::path folder = profile.parent_path().empty() ? fs::path(".") : profile.parent_path();
  // A folder that cannot be listed yields no entries, and the result is nullopt.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() &&
        table_named_beside_profile(file, entry.path().filename().string())) {
      if (found) {
        return std::nullopt;  // more than one train: which table belongs is unclear
      }
      found = entry.path();
    }
  }
  return found;
}

}  // namespace scenario::tool
