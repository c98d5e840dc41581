/*
 * Reads a whole regular file into memory under a byte limit, refusing anything else before a byte
 * is read. The file is opened non-blocking so that opening a FIFO cannot wait, inspected with
 * fstat for its kind and size, then set back to blocking for the read loop. The optional hook runs
 * before the open and before each read, so a throw from it fails that step. Each refusal throws
 * FileError with a message built from the file's kind or the limit.
 */
#include "platform/checked_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scenario {
namespace {

/// Closes the descriptor on every way out of the read.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "is a folder, not a file";
  }
  if (S_ISFIFO(mode)) {
    return "is a FIFO (a pipe), not a regular file; it is not read";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return "is a device, not a regular file; it is not read";
  }
  if (S_ISSOCK(mode)) {
    return "is a socket, not a regular file; it is not read";
  }
  return "is not a regular file; it is not read";
}

// With at_least set the size is the limit itself, found by reading past it, so the text says more
// than that many bytes.
std::string too_long(std::uint64_t size, const ReadLimit& limit, bool at_least) {
  return std::string("is ") + (at_least ? "more than " : "") + std::to_string(size) + " bytes; " +
         limit.what + " is at most " + byte_count_text(limit.bytes) + ", so it is not read";
}

}  // namespace

ReadLimit source_read_limit() {
  return {k_source_byte_limit, "a source"};
}

std::string byte_count_text(std::uint64_t bytes) {
  constexpr std::uint64_t k_mebibyte = std::uint64_t{1} << 20;
  // Zero, or any count not a whole number of mebibytes, stays in bytes: 67108864 gives 64 MiB,
  // 1500 gives 1500 bytes.
  if (bytes != 0 && bytes % k_mebibyte == 0) {
    return std::to_string(bytes / k_mebibyte) + " MiB";
  }
  return std::to_string(bytes) + " bytes";
}

std::string read_checked_file(const std::filesystem::path& path, const ReadLimit& limit,
                              const BeforeOperation& before) {
  if (before) {
    before(FileOp::open_read);
  }
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    throw FileError(path, std::string("cannot open: ") + std::strerror(errno));
  }
  const Descriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    throw FileError(path, std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    throw FileError(path, kind_of(info.st_mode));
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > limit.bytes) {
    throw FileError(path, too_long(size, limit, false));
  }
  // O_NONBLOCK was only for the open; it is cleared before the first read.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw FileError(path, std::strerror(errno));
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  // One byte more than the limit tells a file that grew past it since fstat.
  const std::uint64_t most = limit.bytes + 1;
  // Ends at end of file with the content, or after limit plus one bytes, which proves the file now
  // exceeds the limit.
  while (content.size() < most) {
    if (before) {
      before(FileOp::read);
    }
    const std::uint64_t wanted = std::min<std::uint64_t>(sizeof buffer, most - content.size());
    const ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(wanted));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw FileError(path, std::string("cannot read: ") + std::strerror(errno));
    }
    if (n == 0) {
      return content;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  throw FileError(path, too_long(limit.bytes, limit, true));
}

}  // namespace scenario
