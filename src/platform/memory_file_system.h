#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace scenario {

/// A file system held in memory, for the compile library (the author's sources, read once from
/// wherever the front end got them) and for tests and fuzzing. Files are replaced as a set, all
/// or none, as on disk; nothing here touches the disk.
class MemoryFileSystem final : public FileSystem {
 public:
  /// Puts a file in place, as an earlier run would have left it.
  void add(const std::filesystem::path& path, std::string content);
  /// The content of a file, or nullptr when there is none.
  const std::string* find(const std::filesystem::path& path) const;
  /// Every file, by name.
  const std::map<std::filesystem::path, std::string>& files() const { return files_; }

  /// Makes writing refused: every replacement throws FileError with `reason`, and nothing changes.
  void refuse_writes(std::string reason) { refuse_writes_ = std::move(reason); }

  bool is_regular_file(const std::filesystem::path& path) override;
  std::string read_file(const std::filesystem::path& path) override;
  void replace_files_with(const std::vector<FileToReplace>& files) override;
  void remove_file(const std::filesystem::path& path) override;

 private:
  std::map<std::filesystem::path, std::string> files_;
  std::string refuse_writes_;
};

}  // namespace scenario
