#include "platform/posix_file_system.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/checked_read.h"

namespace scenario {
namespace {

std::string system_reason(int error) {
  return std::strerror(error);
}

const char* op_name(FileOp op) {
  switch (op) {
    case FileOp::open_read:
      return "open";
    case FileOp::read:
      return "read";
    case FileOp::create:
      return "create";
    case FileOp::write:
      return "write";
    case FileOp::close:
      return "close";
    case FileOp::link:
      return "link";
    case FileOp::rename:
      return "rename";
    case FileOp::remove:
      return "delete";
  }
  return "operation";
}

std::string injected(FileOp op) {
  return std::string(op_name(op)) + " failed (injected fault)";
}

}  // namespace

std::filesystem::path temporary_name(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += ".tmp~";
  return temp;
}

std::filesystem::path earlier_name(const std::filesystem::path& path) {
  std::filesystem::path kept = path;
  kept += ".old~";
  return kept;
}

bool PosixFileSystem::inject(FileOp /*op*/) {
  ++operations_;
  return fail_at_ > 0 && operations_ == fail_at_;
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

namespace {

/// Writes to an open file descriptor, every write checked (and counted for fault injection).
class DescriptorOutput final : public ByteOutput {
 public:
  DescriptorOutput(int fd, const std::filesystem::path& path, std::function<bool()> write_must_fail)
      : fd_(fd), path_(path), write_must_fail_(std::move(write_must_fail)) {}

  void write(std::string_view bytes) override {
    store(bytes, [this](const char* data, std::size_t size, std::size_t /*done*/) {
      return ::write(fd_, data, size);
    });
  }

  void write_at(std::uint64_t offset, std::string_view bytes) override {
    store(bytes, [this, offset](const char* data, std::size_t size, std::size_t done) {
      return ::pwrite(fd_, data, size, static_cast<off_t>(offset + done));
    });
  }

 private:
  // Writes all of `bytes` with `write_some(data, size, done)`, which stores from `data` after
  // `done` bytes are already stored and returns what the system call returned.
  template <typename WriteSome>
  void store(std::string_view bytes, WriteSome write_some) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      if (write_must_fail_()) {
        throw FileError(path_, injected(FileOp::write));
      }
      const ssize_t n = write_some(bytes.data() + done, bytes.size() - done, done);
      if (n < 0) {
        if (errno == EINTR) {
          continue;
        }
        throw FileError(path_, system_reason(errno));
      }
      done += static_cast<std::size_t>(n);
    }
  }

  int fd_;
  const std::filesystem::path& path_;
  std::function<bool()> write_must_fail_;
};

}  // namespace

namespace {

/// Opens a new, empty temporary file for writing. A stale temporary left by a killed run (a
/// file, a symbolic link or a FIFO, perhaps planted) is removed without following it, and the
/// new one is created exclusively and without following links, so nothing outside the folder is
/// ever opened and open() never waits on a FIFO. A directory in the way is never removed.
int open_fresh_temporary(const std::filesystem::path& temp, const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(temp.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      throw FileError(path, "a directory is in the way of the temporary file " + temp.string() +
                                " (remove it)");
    }
    if (::unlink(temp.c_str()) != 0) {
      throw FileError(path, "cannot remove the stale temporary file " + temp.string() + ": " +
                                system_reason(errno));
    }
  }
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A failed exclusive open creates nothing, so there is nothing to clean up.
    throw FileError(path, system_reason(errno));
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw FileError(path, "the temporary file " + temp.string() + " is not a regular file");
  }
  return fd;
}

}  // namespace

void PosixFileSystem::write_temporary(const FileToReplace& file,
                                      std::vector<std::filesystem::path>& temporaries) {
  const std::filesystem::path temp = temporary_name(file.path);
  if (inject(FileOp::create)) {
    throw FileError(file.path, injected(FileOp::create));
  }
  const int fd = open_fresh_temporary(temp, file.path);
  temporaries.push_back(temp);
  try {
    DescriptorOutput output(fd, file.path, [this] { return inject(FileOp::write); });
    file.produce(output);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (inject(FileOp::close)) {
    ::close(fd);
    throw FileError(file.path, injected(FileOp::close));
  }
  if (::close(fd) != 0) {
    throw FileError(file.path, system_reason(errno));
  }
}

namespace {

/// What stood at a target's name before a set took its new names.
enum class Earlier : std::uint8_t { none, kept, not_kept };

void remove_all(const std::vector<std::filesystem::path>& paths) {
  for (const std::filesystem::path& path : paths) {
    ::unlink(path.c_str());
  }
}

}  // namespace

void PosixFileSystem::replace_files_with(const std::vector<FileToReplace>& files) {
  std::vector<std::filesystem::path> temporaries;
  try {
    for (const FileToReplace& file : files) {
      write_temporary(file, temporaries);
    }
  } catch (...) {
    remove_all(temporaries);
    throw;
  }

  // Every new file is complete. Of a set of several, each earlier file gets a second name first,
  // so that a rename that fails can put back the files renamed before it.
  std::vector<std::filesystem::path> kept;
  auto give_up = [&](const std::filesystem::path& path, const std::string& reason) {
    remove_all(temporaries);
    remove_all(kept);
    throw FileError(path, reason);
  };
  std::vector<Earlier> earlier(files.size(), Earlier::none);
  for (std::size_t i = 0; i < files.size() && files.size() > 1; ++i) {
    const std::filesystem::path& path = files[i].path;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      continue;  // no earlier file: a failure later removes the new one again
    }
    if (S_ISDIR(info.st_mode)) {
      give_up(path, system_reason(EISDIR));
    }
    const std::filesystem::path second = earlier_name(path);
    if (::lstat(second.c_str(), &info) == 0 &&
        (S_ISDIR(info.st_mode) || ::unlink(second.c_str()) != 0)) {
      give_up(path, "cannot clear the name " + second.string() + " for the earlier file");
    }
    if (inject(FileOp::link)) {
      give_up(path, injected(FileOp::link));
    }
    if (::link(path.c_str(), second.c_str()) == 0) {
      kept.push_back(second);
      earlier[i] = Earlier::kept;
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
      earlier[i] = Earlier::not_kept;  // a folder without hard links: replaced without a way back
    } else {
      give_up(path, system_reason(errno));
    }
  }

  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::filesystem::path& path = files[i].path;
    std::string reason;
    if (inject(FileOp::rename)) {
      reason = injected(FileOp::rename);
    } else if (::rename(temporaries[i].c_str(), path.c_str()) != 0) {
      // rename() replaces the name itself: a link standing there is replaced, never followed.
      reason = system_reason(errno);
    }
    if (reason.empty()) {
      continue;
    }
    std::string not_restored;
    for (std::size_t j = i; j-- > 0;) {
      const std::filesystem::path& done = files[j].path;
      const bool restored = earlier[j] == Earlier::kept
                                ? ::rename(earlier_name(done).c_str(), done.c_str()) == 0
                            : earlier[j] == Earlier::none ? ::unlink(done.c_str()) == 0
                                                          : false;
      if (!restored) {
        not_restored += (not_restored.empty() ? "" : ", ") + done.string();
      }
    }
    remove_all(temporaries);
    remove_all(kept);
    if (!not_restored.empty()) {
      throw SetNotRestoredError(path,
                                reason + "; already replaced and not put back: " + not_restored);
    }
    throw FileError(path, reason);
  }
  remove_all(kept);
}

void PosixFileSystem::remove_file(const std::filesystem::path& path) {
  if (inject(FileOp::remove)) {
    throw FileError(path, injected(FileOp::remove));
  }
  if (::unlink(path.c_str()) != 0) {
    throw FileError(path, system_reason(errno));
  }
}

PosixFileSystem& real_file_system() {
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace scenario
