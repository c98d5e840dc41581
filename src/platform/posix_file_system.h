#pragma once

#include <cstdint>

#include "platform/file_system.h"

namespace scenario {

/// The primitive operations that a file operation is made of, counted for fault injection.
enum class FileOp : std::uint8_t { open_read, read, create, write, close, link, rename, remove };

/// The real file system. It can be told to fail the n-th primitive operation (1-based), which is
/// how tests prove that no failure loses or cuts a file.
class PosixFileSystem : public FileSystem {
 public:
  bool is_regular_file(const std::filesystem::path& path) override;
  std::string read_file(const std::filesystem::path& path) override;
  void replace_files_with(const std::vector<FileToReplace>& files) override;
  void remove_file(const std::filesystem::path& path) override;

  /// Makes primitive operation number `n` (counted from 1 since this call) fail; 0 disables.
  void fail_operation(std::int64_t n) {
    fail_at_ = n;
    operations_ = 0;
  }
  /// Number of primitive operations since the last `fail_operation` call (or since creation).
  std::int64_t operations() const { return operations_; }

 private:
  /// Counts one operation; returns true when it is the one that must fail.
  bool inject(FileOp op);
  /// Writes one file of a set to its temporary, which is added to `temporaries` once it exists.
  void write_temporary(const FileToReplace& file, std::vector<std::filesystem::path>& temporaries);

  std::int64_t fail_at_ = 0;
  std::int64_t operations_ = 0;
};

/// The process-wide real file system.
PosixFileSystem& real_file_system();

}  // namespace scenario
