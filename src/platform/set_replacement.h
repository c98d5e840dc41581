#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace scenario {

/// The primitive operations that a file operation is made of, counted for fault injection.
enum class FileOp : std::uint8_t {
  open_read,
  read,
  lock,
  create,
  write,
  close,
  link,
  rename,
  remove
};

/// "rename failed (injected fault)".
std::string injected(FileOp op);

/// Tells whether the operation about to be done must fail (fault injection); counts it.
using InjectFault = std::function<bool(FileOp)>;

/// The set replacement of `FileSystem::replace_files_with` on the real file system: names and
/// kinds checked, the files' locks taken (waiting at most `lock_wait`), temporaries of unique
/// names written, then renamed into place together, and what dead runs left of these files
/// removed.
void replace_set(const std::vector<FileToReplace>& files, std::chrono::milliseconds lock_wait,
                 const InjectFault& inject);

}  // namespace scenario
