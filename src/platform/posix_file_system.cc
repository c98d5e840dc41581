#include "platform/posix_file_system.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool PosixFileSystem::inject(FileOp /*op*/) {
  ++operations_;
  return fail_at_ > 0 && operations_ == fail_at_;
}

bool PosixFileSystem::is_regular_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string PosixFileSystem::read_file(const std::filesystem::path& path) {
  if (inject(FileOp::open_read)) {
    throw FileError(path, injected(FileOp::open_read));
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw FileError(path, system_reason(errno));
  }
  std::string content;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    if (inject(FileOp::read)) {
      ::close(fd);
      throw FileError(path, injected(FileOp::read));
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int error = errno;
      ::close(fd);
      throw FileError(path, system_reason(error));
    }
    if (n == 0) {
      break;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

namespace {

/// Writes to an open file descriptor, every write checked (and counted for fault injection).
class DescriptorOutput final : public ByteOutput {
 public:
  DescriptorOutput(int fd, const std::filesystem::path& path, std::function<bool()> write_must_fail)
      : fd_(fd), path_(path), write_must_fail_(std::move(write_must_fail)) {}

  void write(std::string_view bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      if (write_must_fail_()) {
        throw FileError(path_, injected(FileOp::write));
      }
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) {
          continue;
        }
        throw FileError(path_, system_reason(errno));
      }
      done += static_cast<std::size_t>(n);
    }
  }

 private:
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

void PosixFileSystem::replace_file_with(const std::filesystem::path& path,
                                        const std::function<void(ByteOutput&)>& produce) {
  const std::filesystem::path temp = temporary_name(path);
  if (inject(FileOp::create)) {
    throw FileError(path, injected(FileOp::create));
  }
  const int fd = open_fresh_temporary(temp, path);
  try {
    DescriptorOutput output(fd, path, [this] { return inject(FileOp::write); });
    produce(output);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  auto fail = [&](const std::string& reason) {
    ::unlink(temp.c_str());
    throw FileError(path, reason);
  };
  if (inject(FileOp::close)) {
    ::close(fd);
    fail(injected(FileOp::close));
  }
  if (::close(fd) != 0) {
    fail(system_reason(errno));
  }
  if (inject(FileOp::rename)) {
    fail(injected(FileOp::rename));
  }
  // rename() replaces the name itself: a link standing there is replaced, never followed.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    fail(system_reason(errno));
  }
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
