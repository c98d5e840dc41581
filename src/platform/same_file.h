#pragma once

#include <filesystem>

namespace scenario {

/// True when `a` and `b` name one file: by device and inode when both exist (so a link, a hard
/// link or another spelling of the folder is seen through), otherwise by their paths with links,
/// "." and ".." resolved. A name that exists and one that does not are never the same file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace scenario
