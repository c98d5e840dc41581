#pragma once

#include <chrono>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/set_replacement.h"

namespace scenario {

/// The real file system. It can be told to fail the n-th primitive operation (1-based), which is
/// how tests prove that no failure loses or cuts a file.
class PosixFileSystem : public FileSystem {
 public:
  bool is_regular_file(const std::filesystem::path& path) override;
  std::string read_file(const std::filesystem::path& path) override;
  void replace_files_with(const std::vector<FileToReplace>& files) override;
  std::unique_ptr<FileHold> hold(const std::vector<std::filesystem::path>& paths) override;
  void remove_file(const std::filesystem::path& path) override;

  /// Makes primitive operation number `n` (counted from 1 since this call) fail; 0 disables.
  void fail_operation(std::int64_t n) {
    fail_at_ = n;
    fail_after_ = false;
    operations_ = 0;
  }
  /// Makes primitive operation number `n` and every one after it fail, as when a disk goes away:
  /// the undoing of a failed step fails too.
  void fail_operations_from(std::int64_t n) {
    fail_operation(n);
    fail_after_ = true;
  }
  /// Number of primitive operations since the last `fail_operation` call (or since creation).
  std::int64_t operations() const { return operations_; }

  /// How long a replacement or a hold waits for another run that holds one of its files.
  void wait_for_locks(std::chrono::milliseconds wait) { lock_wait_ = wait; }

 private:
  /// Counts one operation; returns true when it is the one that must fail.
  bool inject(FileOp op);

  std::int64_t fail_at_ = 0;
  bool fail_after_ = false;
  std::int64_t operations_ = 0;
  std::chrono::milliseconds lock_wait_{10'000};
};

/// The process-wide real file system.
PosixFileSystem& real_file_system();

}  // namespace scenario
