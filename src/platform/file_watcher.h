#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

namespace scenario {

/// Tells which files of some folders changed: written and closed, renamed into place or away,
/// created or deleted. Folders are watched rather than files, because editors save by writing a
/// new file and renaming it over the old one, which a watch on the old file would lose. The
/// kernel queues the changes while nobody waits, so none made during a build is lost.
class FileWatcher {
 public:
  /// Throws FileError when the system cannot watch files.
  FileWatcher();
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  /// Watches the files of `folder` (not its subfolders); a folder watched already is not watched
  /// twice. Throws FileError.
  void watch_folder(const std::filesystem::path& folder);

  /// From now on an interrupt (SIGINT, Ctrl-C) or SIGTERM does not end the process: it ends the
  /// wait under way, or the next one, and `interrupted` tells. Whatever the process does between
  /// two waits is never cut short. Call it before any thread is started (the signals are blocked
  /// in the calling thread and the threads it starts later). Throws FileError.
  void stop_on_signals();
  /// An interrupt or SIGTERM came since `stop_on_signals`.
  bool interrupted() const { return interrupted_; }

  /// Waits at most `timeout` (a negative one: as long as it takes) for changes and returns the
  /// files that changed, each once, as paths in their watched folder; nothing when the time ran
  /// out or a signal came. Throws FileError.
  std::vector<std::filesystem::path> wait(std::chrono::milliseconds timeout);

 private:
  struct Watched;
  int descriptor_ = -1;
  int signals_ = -1;  // the signals that stop the waits, as a descriptor to poll
  bool interrupted_ = false;
  std::vector<Watched> folders_;
};

}  // namespace scenario
