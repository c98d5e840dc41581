#pragma once

#include <filesystem>
#include <string>

#include "platform/file_system.h"

namespace scenario {

/// The folder a build works in and the file system that reaches it. Every file name of the build
/// is the folder joined with the file's name.
struct Workspace {
  FileSystem& files;
  std::filesystem::path folder;

  std::filesystem::path path_of(const std::string& name) const { return folder / name; }
};

}  // namespace scenario
