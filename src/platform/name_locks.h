#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/replacement_names.h"

namespace scenario {

/// Keeps other runs from replacing some files while it lives. A run holds an exclusive flock(2)
/// on the lock file .NAME.lock beside each file NAME it replaces (replacement_names.h), and
/// removes the lock file when it lets go; the lock file holds the holder's process id, which a
/// run that waited in vain names. A thread that already holds a file's lock takes it again
/// without waiting (the program holds its files for its whole build, and each replacement within
/// takes them once more). On a file system without locks the files are not locked, and `locked`
/// says so.
class NameLocks {
 public:
  /// Locks each of `paths` in the order of their lock files' names, each once, waiting at most
  /// `wait` for another run to let go of it; `before_lock(path)` is called before each lock not
  /// yet held by this thread (fault injection). Throws FileError naming the file and the process
  /// that holds it, with every lock taken so far let go.
  NameLocks(const std::vector<std::filesystem::path>& paths, std::chrono::milliseconds wait,
            const std::function<void(const std::filesystem::path&)>& before_lock);
  ~NameLocks();
  NameLocks(const NameLocks&) = delete;
  NameLocks& operator=(const NameLocks&) = delete;

  /// True when this run really holds `path`'s lock (through this hold or an outer one): no other
  /// run can be replacing it now.
  bool locked(const std::filesystem::path& path) const;

  /// Removes the names of `kind` that runs which no longer live left beside those of `paths`
  /// whose lock this run holds (their process id is no running process): no run that could still
  /// use such a name is replacing the file, so the name is abandoned twice over. A lock taken
  /// anew removes the temporaries at once.
  void remove_abandoned(const std::vector<std::filesystem::path>& paths, MadeName kind) const;

 private:
  void release_all();

  struct Taken;
  std::vector<Taken> taken_;
};

}  // namespace scenario
