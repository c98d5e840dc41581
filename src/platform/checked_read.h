#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/posix_file_system.h"

namespace scenario {

/// Largest source the compile step reads: a line of 1,000,000 m with a record on every metre
/// stays far below it, and a file given by mistake is refused before it fills memory.
inline constexpr std::uint64_t k_source_byte_limit = std::uint64_t{64} << 20;

/// What a checked read may hold: at most `bytes`, and how a message names the file and its limit
/// ("a source", "64 MiB").
struct ReadLimit {
  std::uint64_t bytes = 0;
  std::string what;
};

/// The limit of a source, for the compile step and the author's tool alike.
ReadLimit source_read_limit();

/// Called before each primitive operation of a checked read; throwing from it makes that
/// operation fail (fault injection).
using BeforeOperation = std::function<void(FileOp)>;

/// The whole content of the regular file at `path` (a symbolic link given by the user is
/// followed). Anything else (a FIFO, a device such as /dev/zero, a folder, a socket) is refused
/// at once, without blocking and without reading a byte; so is a file longer than
/// `limit.bytes`, by its size before reading and by reading at most one byte past the limit
/// (a file that grows meanwhile). Throws FileError naming the limit.
std::string read_checked_file(const std::filesystem::path& path, const ReadLimit& limit,
                              const BeforeOperation& before = {});

/// "64 MiB" for whole mebibytes, otherwise the number of bytes ("302115 bytes").
std::string byte_count_text(std::uint64_t bytes);

}  // namespace scenario
