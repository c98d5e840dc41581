/*
 * Keeps source texts in a map keyed by path and serves reads and deletes from it; any attempt to
 * write is refused.
 */
#include "scenario_tool/compile/sources_in_memory.h"

#include <utility>

namespace scenario::tool {

void SourcesInMemory::add(const std::filesystem::path& path, std::string content) {
  // Adding a path again replaces its content.
  files_[path] = std::move(content);
}

bool SourcesInMemory::is_regular_file(const std::filesystem::path& path) {
  return files_.count(path) != 0;
}

std::string SourcesInMemory::read_file(const std::filesystem::path& path) {
  const auto it = files_.find(path);
  if (it == files_.end()) {
    throw FileError(path, "cannot open: No such file or directory");
  }
  // Returns a copy; the stored text stays until remove_file.
  return it->second;
}

void SourcesInMemory::replace_files_with(const std::vector<FileToReplace>& files) {
  // Always throws, naming the first file to replace, or an empty path when the list is empty.
  throw FileError(files.empty() ? std::filesystem::path() : files.front().path,
                  "the sources are only read; nothing is written beside them");
}

void SourcesInMemory::remove_file(const std::filesystem::path& path) {
  // Removing a path that is absent or was already removed throws.
  if (files_.erase(path) == 0) {
    throw FileError(path, "cannot delete: No such file or directory");
  }
}

}  // namespace scenario::tool
