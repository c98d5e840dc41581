#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace scenario::tool {

/// The compile step's source folder for an author's build: it holds the two sources already read
/// (and checked) from the author's files, so the compile step reads and "deletes" them here and
/// the author's files are neither copied nor touched. Nothing can be written into it.
class SourcesInMemory final : public FileSystem {
 public:
  void add(const std::filesystem::path& path, std::string content);

  bool is_regular_file(const std::filesystem::path& path) override;
  std::string read_file(const std::filesystem::path& path) override;
  void replace_files_with(const std::vector<FileToReplace>& files) override;
  void remove_file(const std::filesystem::path& path) override;

 private:
  std::map<std::filesystem::path, std::string> files_;
};

}  // namespace scenario::tool
