#pragma once

#include <filesystem>

namespace scenario {

/// Keeps a private folder from outliving the process: while this object lives, an interrupt
/// (SIGINT, Ctrl-C) or SIGTERM removes the folder with its content before the process ends with
/// that signal, as it would have ended without. The folder itself is not removed by this object.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(std::filesystem::path folder);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  std::filesystem::path folder_;
};

}  // namespace scenario
