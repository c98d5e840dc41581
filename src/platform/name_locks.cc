#include "platform/name_locks.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/own_leftovers.h"
#include "platform/replacement_names.h"

namespace scenario {

/// A lock file named by its folder's device and inode and its own name, so that two spellings of
/// one folder (a link, "..") are one lock.
struct NameLocks::Taken {
  std::uint64_t device = 0;
  std::uint64_t folder = 0;
  std::string name;
  std::filesystem::path path;    // the lock file, as first spelt
  std::filesystem::path target;  // the file it is the lock of

  auto key() const { return std::tie(device, folder, name); }
};

namespace {

using Clock = std::chrono::steady_clock;

struct Held {
  int fd = -1;
  std::size_t holds = 0;
  std::thread::id owner;
  bool locked = false;
  std::filesystem::path path;
};

using Key = std::tuple<std::uint64_t, std::uint64_t, std::string>;

/// The locks this process holds. Never destroyed, as the leftovers' registry.
struct LockRegistry {
  std::mutex mutex;
  std::map<Key, Held> held;
};

LockRegistry& registry() {
  static LockRegistry* const shared = [] {
    auto* made = new LockRegistry;
    // A child made by fork() holds none of its parent's locks: it lets go of its copies.
    ::pthread_atfork([] { registry().mutex.lock(); }, [] { registry().mutex.unlock(); },
                     [] {
                       for (const auto& [key, held] : registry().held) {
                         ::close(held.fd);
                       }
                       registry().held.clear();
                       registry().mutex.unlock();
                     });
    return made;
  }();
  return *shared;
}

std::string reason(int error) {
  return std::strerror(error);
}

std::string waited(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) {
    return std::to_string(wait.count() / 1000) + " s";
  }
  return std::to_string(wait.count()) + " ms";
}

/// The process id the holder wrote into its lock file, as words.
std::string holder_of(int fd) {
  char text[24] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  std::string digits;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    digits += text[i];
  }
  return digits.empty() ? "another run" : "another run (process " + digits + ")";
}

bool same_inode(int fd, const std::filesystem::path& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void pause_before_retry(int& attempt) {
  // 1, 2, 4, ... ms, then every 25 ms.
  const int ms = attempt < 5 ? 1 << attempt : 25;
  ++attempt;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// Opens the lock file at `lock` (creating it) and takes its lock, waiting at most `wait`.
/// Returns the descriptor and whether it is locked (false: the file system has no locks, and the
/// descriptor is closed).
std::pair<int, bool> lock_file(const std::filesystem::path& lock, const std::filesystem::path& path,
                               std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  int attempt = 0;
  for (;;) {
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    bool writable = true;
    if (fd < 0 && errno == EACCES) {
      // Left by another user's run: locked through a descriptor that only reads it.
      fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      writable = false;
    }
    if (fd < 0) {
      const int error = errno;
      throw FileError(
          path, error == ELOOP
                    ? "a link stands at the name of its lock file " + lock.string() + " (remove it)"
                    : "cannot open its lock file " + lock.string() + ": " + reason(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      throw FileError(path,
                      "its lock file " + lock.string() + " is not a regular file (remove it)");
    }
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        break;
      }
      const int error = errno;
      if (error == EINTR) {
        continue;
      }
      if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
        ::close(fd);
        ::unlink(lock.c_str());
        return {-1, false};
      }
      if (error != EWOULDBLOCK) {
        ::close(fd);
        throw FileError(path, "cannot lock " + lock.string() + ": " + reason(error));
      }
      if (Clock::now() >= deadline) {
        const std::string holder = holder_of(fd);
        ::close(fd);
        throw FileError(path, holder + " is replacing it; gave up after waiting " + waited(wait) +
                                  " for its lock " + lock.string());
      }
      pause_before_retry(attempt);
    }
    // The holder before removed the lock file when it let go: the lock that counts is the one of
    // the file now standing at the name.
    if (!same_inode(fd, lock)) {
      ::close(fd);
      continue;
    }
    if (writable) {
      // Always eleven bytes, so that it covers what a killed run wrote without a truncation
      // (which ext4 answers with a flush of the file when it is closed, milliseconds each).
      char pid[16];
      const int n = std::snprintf(pid, sizeof pid, "%-10ld\n", static_cast<long>(::getpid()));
      [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid, static_cast<std::size_t>(n), 0);
    }
    return {fd, true};
  }
}

/// True when this thread holds the lock of `key` already, which it then takes once more; waits
/// while another thread of this process holds it, and returns false once none does.
bool taken_by_this_thread(const Key& key, const std::filesystem::path& path,
                          std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  int attempt = 0;
  for (;;) {
    {
      const std::lock_guard<std::mutex> lock(registry().mutex);
      const auto it = registry().held.find(key);
      if (it == registry().held.end()) {
        return false;
      }
      if (it->second.owner == std::this_thread::get_id()) {
        ++it->second.holds;
        return true;
      }
    }
    if (Clock::now() >= deadline) {
      throw FileError(path, "another thread of this run (process " + std::to_string(::getpid()) +
                                ") is replacing it; gave up after waiting " + waited(wait));
    }
    pause_before_retry(attempt);
  }
}

bool process_lives(std::int64_t pid) {
  if (pid > INT_MAX) {
    return false;
  }
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

NameLocks::NameLocks(const std::vector<std::filesystem::path>& paths,
                     std::chrono::milliseconds wait,
                     const std::function<void(const std::filesystem::path&)>& before_lock) {
  std::vector<Taken> wanted;
  for (const std::filesystem::path& path : paths) {
    Taken taken;
    taken.target = path;
    taken.path = lock_name(path);
    taken.name = taken.path.filename().string();
    struct stat folder {};
    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
    if (::stat(parent.c_str(), &folder) != 0) {
      throw FileError(path, "cannot open its folder: " + reason(errno));
    }
    taken.device = static_cast<std::uint64_t>(folder.st_dev);
    taken.folder = static_cast<std::uint64_t>(folder.st_ino);
    wanted.push_back(std::move(taken));
  }
  // One order for every run, so that two runs never each wait for a lock the other holds.
  std::sort(wanted.begin(), wanted.end(),
            [](const Taken& a, const Taken& b) { return a.key() < b.key(); });
  wanted.erase(std::unique(wanted.begin(), wanted.end(),
                           [](const Taken& a, const Taken& b) { return a.key() == b.key(); }),
               wanted.end());
  std::vector<std::filesystem::path> taken_anew;
  try {
    for (const Taken& taken : wanted) {
      if (!taken_by_this_thread(taken.key(), taken.target, wait)) {
        taken_anew.push_back(taken.target);
        before_lock(taken.target);
        const auto [fd, locked] = lock_file(taken.path, taken.target, wait);
        const LeftoversGuard guard = guard_own_leftovers();
        const std::lock_guard<std::mutex> lock(registry().mutex);
        registry().held[taken.key()] = Held{fd, 1, std::this_thread::get_id(), locked, taken.path};
        if (locked) {
          add_own_leftover(guard, taken.path);
        }
      }
      taken_.push_back(taken);
    }
  } catch (...) {
    release_all();
    throw;
  }
  remove_abandoned(taken_anew, MadeName::temporary);
}

NameLocks::~NameLocks() {
  release_all();
}

void NameLocks::release_all() {
  LockRegistry& shared = registry();
  for (auto taken = taken_.rbegin(); taken != taken_.rend(); ++taken) {
    const LeftoversGuard guard = guard_own_leftovers();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    const auto it = shared.held.find(taken->key());
    if (it == shared.held.end() || --it->second.holds > 0) {
      continue;
    }
    if (it->second.locked) {
      // Removed while still locked: a run waiting on this file finds it gone once it has the
      // lock, and opens the name again.
      ::unlink(it->second.path.c_str());
      forget_own_leftover(guard, it->second.path);
      ::close(it->second.fd);
    }
    shared.held.erase(it);
  }
  taken_.clear();
}

void NameLocks::remove_abandoned(const std::vector<std::filesystem::path>& paths,
                                 MadeName kind) const {
  std::map<std::filesystem::path, std::vector<std::string>> by_folder;
  for (const std::filesystem::path& path : paths) {
    if (locked(path)) {
      by_folder[path.has_parent_path() ? path.parent_path() : "."].push_back(
          path.filename().string());
    }
  }
  const std::int64_t own = ::getpid();
  for (const auto& [folder, names] : by_folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
      continue;
    }
    while (const dirent* entry = ::readdir(dir)) {
      for (const std::string& name : names) {
        const std::int64_t owner = leftover_owner(entry->d_name, name, kind);
        if (owner > 0 && owner != own && !process_lives(owner)) {
          ::unlinkat(::dirfd(dir), entry->d_name, 0);  // the name, never what a link points to
        }
      }
    }
    ::closedir(dir);
  }
}

bool NameLocks::locked(const std::filesystem::path& path) const {
  const std::lock_guard<std::mutex> lock(registry().mutex);
  for (const Taken& taken : taken_) {
    if (taken.target == path) {
      const auto it = registry().held.find(taken.key());
      return it != registry().held.end() && it->second.locked;
    }
  }
  return false;
}

}  // namespace scenario
