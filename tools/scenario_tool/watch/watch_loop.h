#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

namespace scenario::tool {

/// Where the watch learns of changed files: waits at most `timeout` (negative: as long as it takes)
/// and returns the files changed, nothing when the time ran out. FileWatcher in the tool, a script
/// of changes in tests.
using WaitForChanges =
    std::function<std::vector<std::filesystem::path>(std::chrono::milliseconds timeout)>;

/// How long the watch waits.
struct WatchTiming {
  /// A burst of writes is over when no file of interest changed for this long: an editor's save
  /// (a new file written, renamed over the old) and a second file saved with it become one build.
  std::chrono::milliseconds quiet{40};
  /// A burst that never pauses is built after this long all the same.
  std::chrono::milliseconds longest{500};
};

/// Builds at once, then once after each burst of changes to a file that `matters`. Changes made
/// during a build wait in the queue and make one more build after it, however many there were.
/// Returns when `go_on` (asked after each build and each wait) says no, never within a build.
void run_watch_loop(const WaitForChanges& wait,
                    const std::function<bool(const std::filesystem::path&)>& matters,
                    const std::function<void()>& build, const std::function<bool()>& go_on,
                    const WatchTiming& timing = {});

}  // namespace scenario::tool
