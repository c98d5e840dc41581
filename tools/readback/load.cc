#include "readback/load.h"

#include <functional>
#include <vector>

namespace scenario::tool {
namespace fs = std::filesystem;
namespace {

/// Decodes `bytes` as `kind`; a failure names the file and, when the content fits another kind,
/// says which.
template <typename Decode>
auto decode_named(const fs::path& path, BinaryKind kind, const std::string& bytes, Decode decode) {
  try {
    return decode(bytes);
  } catch (const DecodeError& error) {
    std::string message =
        path.string() + ": not a valid " + binary_kind_name(kind) + ": " + error.what();
    if (const auto other = guess_kind(bytes); other && *other != kind) {
      message += " (its content reads as a " + std::string(binary_kind_name(*other)) + ")";
    }
    throw ToolError(message);
  }
}

std::optional<ScenarioTable> read_table_beside(const std::optional<fs::path>& beside,
                                               std::vector<std::string>& notes) {
  if (!beside) {
    notes.push_back(
        "no scenario-table file beside it: the cell count was not checked against "
        "the line length");
    return std::nullopt;
  }
  try {
    return decode_table(read_whole_file(*beside, binary_read_limit()));
  } catch (const std::exception& error) {
    notes.push_back(beside->string() + " beside it could not be read (" + error.what() +
                    "): nothing was checked against it");
    return std::nullopt;
  }
}

/// Decodes `bytes` as `kind` into `file`. Throws DecodeError.
void decode_as(LoadedFile& file, BinaryKind kind, const std::string& bytes) {
  switch (kind) {
    case BinaryKind::table:
      file.table = decode_table(bytes);
      break;
    case BinaryKind::grid:
      file.grid = decode_grid(bytes);
      break;
    case BinaryKind::profile:
      file.profile = decode_profile(bytes);
      break;
  }
  file.kind = kind;
}

void check_beside(const fs::path& path, const std::function<void()>& check) {
  try {
    check();
  } catch (const DecodeError& error) {
    throw ToolError(path.string() + ": " + error.what());
  }
}

}  // namespace

LoadedFile load_binary_file(const fs::path& path) {
  LoadedFile file;
  file.path = path;
  file.kind_by_name = kind_from_name(path);
  const std::string bytes = read_whole_file(path, binary_read_limit());
  // The kind the name stands for is tried first, so that a damaged file is reported as what its
  // name says; then every other kind, so that a renamed file is read as what it holds.
  std::vector<BinaryKind> order;
  if (file.kind_by_name) {
    order.push_back(*file.kind_by_name);
  }
  for (BinaryKind kind : {BinaryKind::table, BinaryKind::grid, BinaryKind::profile}) {
    if (kind != file.kind_by_name) {
      order.push_back(kind);
    }
  }
  std::vector<std::string> reasons;
  bool decoded = false;
  for (BinaryKind kind : order) {
    try {
      decode_as(file, kind, bytes);
      decoded = true;
      break;
    } catch (const DecodeError& error) {
      reasons.push_back(error.what());
    }
  }
  if (!decoded) {
    if (file.kind_by_name) {
      throw ToolError(path.string() + ": not a valid " + binary_kind_name(*file.kind_by_name) +
                      ": " + reasons.front());
    }
    std::string message = path.string() + ": not a scenario's binary file by its content";
    for (const std::string& reason : reasons) {
      message += "; " + reason;
    }
    throw ToolError(message);
  }
  switch (file.kind) {
    case BinaryKind::table:
      break;
    case BinaryKind::grid:
      file.table_beside = read_table_beside(table_beside_grid(path), file.notes);
      if (file.table_beside) {
        check_beside(path, [&] { check_grid_against_table(*file.grid, *file.table_beside); });
      }
      break;
    case BinaryKind::profile:
      file.table_beside = read_table_beside(table_beside_profile(path), file.notes);
      if (file.table_beside) {
        check_beside(path, [&] { check_profile_against_table(*file.profile, *file.table_beside); });
      }
      break;
  }
  return file;
}

std::string read_as_text(const LoadedFile& file) {
  const std::string kind = binary_kind_name(file.kind);
  if (!file.kind_by_name) {
    return kind + " (recognised by its content; the name does not say)";
  }
  if (*file.kind_by_name != file.kind) {
    return kind + " (recognised by its content; the name says " +
           binary_kind_name(*file.kind_by_name) + ")";
  }
  return kind;
}

LoadedScenario load_scenario(const ScenarioPaths& paths) {
  LoadedScenario s{paths, {}, {}, std::nullopt};
  s.table = decode_named(paths.table, BinaryKind::table,
                         read_whole_file(paths.table, binary_read_limit()), decode_table);
  s.grid = decode_named(paths.grid, BinaryKind::grid,
                        read_whole_file(paths.grid, binary_read_limit()), decode_grid);
  check_beside(paths.grid, [&] { check_grid_against_table(s.grid, s.table); });
  if (!paths.profile.empty()) {
    s.profile = decode_named(paths.profile, BinaryKind::profile,
                             read_whole_file(paths.profile, binary_read_limit()), decode_profile);
    check_beside(paths.profile, [&] { check_profile_against_table(*s.profile, s.table); });
  }
  return s;
}

}  // namespace scenario::tool
