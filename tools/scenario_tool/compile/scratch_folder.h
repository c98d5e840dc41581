#pragma once

#include <filesystem>
#include <memory>

#include "platform/removed_on_signal.h"

namespace scenario::tool {

/// A private folder for the files the compile step builds, removed with its content at the end,
/// and also when the tool is interrupted (Ctrl-C) or told to end (SIGTERM).
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::unique_ptr<RemovedOnSignal> on_signal_;
};

}  // namespace scenario::tool
