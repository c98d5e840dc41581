/*
 * Runs reads, set replacements, holds and removals against the real disk, with every primitive
 * operation passed through `inject` first. The other code calls back into `inject` whenever it
 * reaches a step: `read_checked_file` for reads, `replace_set` for replacements, and `NameLocks`
 * (through `HeldNames`) once for each lock it takes anew. The one shared counter lets a test fail
 * any chosen step.
 */
#include "platform/posix_file_system.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/checked_read.h"
#include "platform/name_locks.h"

namespace scenario {

bool PosixFileSystem::inject(FileOp /*op*/) {
  ++operations_;
  // Example: with `fail_at_` 3, only the third call returns true, or the third and every later one
  // when `fail_after_` is set; a `fail_at_` of 0 never fails.
  return fail_at_ > 0 && (operations_ == fail_at_ || (fail_after_ && operations_ > fail_at_));
}

bool PosixFileSystem::is_regular_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string PosixFileSystem::read_file(const std::filesystem::path& path) {
  return read_checked_file(path, source_read_limit(), [this, &path](FileOp op) {
    if (inject(op)) {
      throw FileError(path, injected(op));
    }
  });
}

void PosixFileSystem::replace_files_with(const std::vector<FileToReplace>& files) {
  // `replace_set` decides from the returned flag how the operation fails.
  replace_set(files, lock_wait_, [this](FileOp op) { return inject(op); });
}

namespace {

// The locks last exactly as long as this hold, and destroying it lets them go.
class HeldNames final : public FileHold {
 public:
  template <typename... Args>
  explicit HeldNames(Args&&... args) : locks_(std::forward<Args>(args)...) {}

 private:
  NameLocks locks_;
};

}  // namespace

std::unique_ptr<FileHold> PosixFileSystem::hold(const std::vector<std::filesystem::path>& paths) {
  return std::make_unique<HeldNames>(paths, lock_wait_, [this](const std::filesystem::path& path) {
    // This counts once for each lock this thread does not hold yet, so locks taken again are not
    // counted.
    if (inject(FileOp::lock)) {
      throw FileError(path, injected(FileOp::lock));
    }
  });
}

void PosixFileSystem::remove_file(const std::filesystem::path& path) {
  if (inject(FileOp::remove)) {
    throw FileError(path, injected(FileOp::remove));
  }
  if (::unlink(path.c_str()) != 0) {
    throw FileError(path, std::strerror(errno));
  }
}

PosixFileSystem& real_file_system() {
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace scenario
