/*
 * Finds the folder of the running executable by reading the /proc/self/exe link, so it works only
 * where that link exists.
 */
#include "platform/program_folder.h"

#include <system_error>

#include "platform/file_system.h"

namespace scenario {

std::filesystem::path program_folder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw FileError("/proc/self/exe", error.message());
  }
  return self.parent_path();
}

}  // namespace scenario
