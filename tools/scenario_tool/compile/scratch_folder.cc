/*
 * Creates a uniquely named folder in the system temp directory, limits its permissions to the
 * owner, and removes it with its content when the object is destroyed.
 */
#include "scenario_tool/compile/scratch_folder.h"

#include <random>
#include <string>

#include <unistd.h>

#include "readback/scenario_files.h"

namespace scenario::tool {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::random_device random;
  const fs::path base = fs::temp_directory_path();
  // If the name is already taken, create_directory returns false and another random suffix is
  // tried; after 102 failures it throws.
  for (int attempt = 0;; ++attempt) {
    path_ = base / ("scenario_tool-" + std::to_string(::getpid()) + "-" +
                    std::to_string(random() % 1000000));
    std::error_code ec;
    if (fs::create_directory(path_, ec)) {
      on_signal_ = std::make_unique<RemovedOnSignal>(path_);
      fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, ec);
      return;
    }
    if (attempt > 100) {
      throw ToolError("cannot create a scratch folder in " + base.string() + ": " + ec.message());
    }
  }
}

ScratchFolder::~ScratchFolder() {
  // Removal errors are ignored, so the destructor never throws.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace scenario::tool
