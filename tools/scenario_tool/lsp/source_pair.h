#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/source_place.h"

namespace scenario::tool::lsp {

/// The path of a file:// address, its %XX escapes decoded; nothing for another scheme.
std::optional<std::filesystem::path> path_of_uri(std::string_view uri);

/// A file's path as a file:// address.
std::string uri_of_path(const std::filesystem::path& path);

/// The two sources of one scenario, found by their names in one folder: NAME_linea.txt and
/// NAME_CODE-.txt. The other of the two may be missing (`*_found` false): its path is then only
/// what it would be called.
struct SourcePair {
  std::filesystem::path line;
  std::filesystem::path train;
  bool line_found = false;
  bool train_found = false;
};

/// Which source `file` is by its name: a line source (NAME_linea.txt), a train source
/// (NAME_CODE-.txt), or neither (SourceKind::none).
SourceKind source_kind_of(const std::filesystem::path& file);

/// The scenario `file` belongs to, among the files `names` of its folder (file names only, those
/// on disk and those open in the editor alike; `open` are the open ones): for a line source
/// NAME_linea.txt the train source NAME_CODE-.txt (the first open one by name, else the first by
/// name); for a train source the line source NAME_linea.txt whose NAME starts its name (the
/// longest such NAME). Nothing when `file` is neither.
std::optional<SourcePair> pair_of(const std::filesystem::path& file,
                                  const std::vector<std::string>& names,
                                  const std::vector<std::string>& open);

}  // namespace scenario::tool::lsp
