#include "readback/load.h"

#include <functional>

#include "platform/same_file.h"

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

/// Decodes `bytes` as `kind` into `file`. Throws DecodeError.
void decode_as(LoadedFile& file, BinaryKind kind, const std::string& bytes) {
  switch (kind) {
    case BinaryKind::table:
      file.table = std::make_shared<const ScenarioTable>(decode_table(bytes));
      break;
    case BinaryKind::grid:
      file.grid = std::make_shared<const TrackGrid>(decode_grid(bytes));
      break;
    case BinaryKind::profile:
      file.profile = std::make_shared<const DecodedPlan>(decode_profile(bytes));
      break;
  }
  file.kind = kind;
}

/// Reads and decodes one file by its content, without the table beside it.
LoadedFile load_alone(const fs::path& path) {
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
  for (BinaryKind kind : order) {
    try {
      decode_as(file, kind, bytes);
      return file;
    } catch (const DecodeError& error) {
      reasons.push_back(error.what());
    }
  }
  if (file.kind_by_name) {
    throw ToolError(path.string() + ": not a valid " + binary_kind_name(*file.kind_by_name) + ": " +
                    reasons.front());
  }
  std::string message = path.string() + ": not a scenario's binary file by its content";
  for (const std::string& reason : reasons) {
    message += "; " + reason;
  }
  throw ToolError(message);
}

void check_beside(const fs::path& path, const std::function<void()>& check) {
  try {
    check();
  } catch (const DecodeError& error) {
    throw ToolError(path.string() + ": " + error.what());
  }
}

/// The tables beside the files of one command, each read at most once: a table that is one of
/// the files given is taken from there.
class TablesBeside {
 public:
  /// `given` are the outcomes of loading `paths`: none of them is read again.
  TablesBeside(const std::vector<fs::path>& paths,
               const std::vector<std::variant<LoadedFile, ToolError>>& given) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      Known k{paths[i], nullptr, {}};
      if (const auto* file = std::get_if<LoadedFile>(&given[i])) {
        k.table = file->table;
        if (!k.table) {
          k.failure = not_checked(paths[i], std::string("it is a ") + binary_kind_name(file->kind));
        }
      } else {
        k.failure = not_checked(paths[i], std::get<ToolError>(given[i]).what());
      }
      known_.push_back(std::move(k));
    }
  }

  /// The table at `beside` (when there is one), or a note on why nothing was checked.
  std::shared_ptr<const ScenarioTable> table(const std::optional<fs::path>& beside,
                                             std::vector<std::string>& notes) {
    if (!beside) {
      notes.push_back(
          "no scenario-table file beside it: the cell count was not checked against "
          "the line length");
      return nullptr;
    }
    for (const Known& k : known_) {
      if (same_file(k.path, *beside)) {
        if (!k.table) {
          notes.push_back(k.failure);
        }
        return k.table;
      }
    }
    Known read{*beside, nullptr, {}};
    try {
      read.table = std::make_shared<const ScenarioTable>(
          decode_table(read_whole_file(*beside, binary_read_limit())));
    } catch (const std::exception& error) {
      read.failure = not_checked(*beside, error.what());
      notes.push_back(read.failure);
    }
    known_.push_back(read);
    return read.table;
  }

 private:
  static std::string not_checked(const fs::path& beside, const std::string& reason) {
    return beside.string() + " beside it could not be read (" + reason +
           "): nothing was checked against it";
  }

  struct Known {
    fs::path path;
    std::shared_ptr<const ScenarioTable> table;  // nothing when it could not be read
    std::string failure;
  };
  std::vector<Known> known_;
};

/// Checks a grid or profile file against the table beside it.
void check_against_beside(LoadedFile& file, TablesBeside& tables) {
  switch (file.kind) {
    case BinaryKind::table:
      break;
    case BinaryKind::grid:
      file.table_beside = tables.table(table_beside_grid(file.path), file.notes);
      if (file.table_beside) {
        check_beside(file.path, [&] { check_grid_against_table(*file.grid, *file.table_beside); });
      }
      break;
    case BinaryKind::profile:
      file.table_beside = tables.table(table_beside_profile(file.path), file.notes);
      if (file.table_beside) {
        check_beside(file.path,
                     [&] { check_profile_against_table(*file.profile, *file.table_beside); });
      }
      break;
  }
}

}  // namespace

std::vector<std::variant<LoadedFile, ToolError>> load_binary_files(
    const std::vector<fs::path>& paths) {
  std::vector<std::variant<LoadedFile, ToolError>> out;
  for (const fs::path& path : paths) {
    try {
      out.emplace_back(load_alone(path));
    } catch (const ToolError& error) {
      out.emplace_back(error);
    }
  }
  TablesBeside tables(paths, out);
  for (auto& entry : out) {
    if (auto* file = std::get_if<LoadedFile>(&entry)) {
      try {
        check_against_beside(*file, tables);
      } catch (const ToolError& error) {
        entry = error;
      }
    }
  }
  return out;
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
