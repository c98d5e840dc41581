/*
 * Keeps every file as a string in a map keyed by path, so reads hand back copies and removals only
 * erase entries. A replacement first runs every producer into its own StringOutput and only then
 * stores the results, so a producer that throws leaves the map untouched. Once `refuse_writes` has
 * set a reason, replacements throw before any producer runs.
 */
#include "platform/memory_file_system.h"

#include <utility>

#include "platform/string_output.h"

namespace scenario {
void MemoryFileSystem::add(const std::filesystem::path& path, std::string content) {
  files_[path] = std::move(content);
}

const std::string* MemoryFileSystem::find(const std::filesystem::path& path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

bool MemoryFileSystem::is_regular_file(const std::filesystem::path& path) {
  return files_.count(path) != 0;
}

std::string MemoryFileSystem::read_file(const std::filesystem::path& path) {
  const std::string* content = find(path);
  if (content == nullptr) {
    throw FileError(path, "cannot open: No such file or directory");
  }
  return *content;
}

void MemoryFileSystem::replace_files_with(const std::vector<FileToReplace>& files) {
  if (!refuse_writes_.empty()) {
    // With an empty set of files the error names an empty path.
    throw FileError(files.empty() ? std::filesystem::path() : files.front().path, refuse_writes_);
  }
  // Every file is produced before any takes its name, so a failing producer changes nothing.
  std::vector<StringOutput> contents(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i].produce(contents[i]);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    // If one path is listed twice, the later content is the one kept.
    files_[files[i].path] = std::move(contents[i].text());
  }
}

void MemoryFileSystem::remove_file(const std::filesystem::path& path) {
  if (files_.erase(path) == 0) {
    throw FileError(path, "cannot delete: No such file or directory");
  }
}

}  // namespace scenario
