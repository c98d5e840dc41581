#include "platform/file_watcher.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/own_leftovers.h"

namespace scenario {

struct FileWatcher::Watched {
  int descriptor = -1;
  std::filesystem::path folder;
};

namespace {

// Everything that can leave a file with new content under its name: written in place (each
// write, and the close), created, renamed over it, or deleted and written anew.
constexpr std::uint32_t k_changes =
    IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;

std::string system_reason() {
  return std::strerror(errno);
}

void add_once(std::vector<std::filesystem::path>& paths, std::filesystem::path path) {
  for (const std::filesystem::path& known : paths) {
    if (known == path) {
      return;
    }
  }
  paths.push_back(std::move(path));
}

}  // namespace

FileWatcher::FileWatcher() : descriptor_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
  if (descriptor_ < 0) {
    throw FileError("inotify", "cannot watch files: " + system_reason());
  }
}

FileWatcher::~FileWatcher() {
  ::close(descriptor_);
  if (signals_ >= 0) {
    ::close(signals_);
  }
}

void FileWatcher::stop_on_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // Blocked, the signals wait in the queue until a wait reads them from the descriptor; the thread
  // that guards the run's own leftovers sends them on here instead of ending the process.
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pass_ending_signals_to_this_thread();
  signals_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signals_ < 0) {
    throw FileError("signalfd", "cannot wait for interrupts: " + system_reason());
  }
}

void FileWatcher::watch_folder(const std::filesystem::path& folder) {
  const int watch = ::inotify_add_watch(descriptor_, folder.c_str(), k_changes | IN_ONLYDIR);
  if (watch < 0) {
    throw FileError(folder, "cannot watch the folder: " + system_reason());
  }
  for (const Watched& known : folders_) {
    if (known.descriptor == watch) {
      return;  // the same folder by another name
    }
  }
  folders_.push_back(Watched{watch, folder});
}

std::vector<std::filesystem::path> FileWatcher::wait(std::chrono::milliseconds timeout) {
  std::vector<std::filesystem::path> changed;
  if (interrupted_) {
    return changed;
  }
  pollfd ready[2] = {{descriptor_, POLLIN, 0}, {signals_, POLLIN, 0}};
  const int waited = ::poll(ready, signals_ >= 0 ? 2 : 1,
                            timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
  if (waited < 0 && errno != EINTR) {
    throw FileError("inotify", "cannot wait for changes: " + system_reason());
  }
  if (waited <= 0) {
    return changed;
  }
  if (signals_ >= 0 && (ready[1].revents & POLLIN) != 0) {
    signalfd_siginfo signal;
    interrupted_ = ::read(signals_, &signal, sizeof signal) > 0;
    return changed;
  }
  // Events are whole records of at least sizeof(inotify_event) bytes; the buffer is aligned for
  // them, and a read returns only whole ones.
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        break;
      }
      if (errno == EINTR) {
        continue;
      }
      throw FileError("inotify", "cannot read the changes: " + system_reason());
    }
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + static_cast<ssize_t>(sizeof event);
      at += static_cast<ssize_t>(sizeof event + event.len);
      for (const Watched& watched : folders_) {
        // The queue overflowed: any file of any folder may have changed, which the folder says.
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
          add_once(changed, watched.folder);
        } else if (watched.descriptor == event.wd && event.len > 0) {
          add_once(changed, watched.folder / std::string(name, ::strnlen(name, event.len)));
        }
      }
    }
  }
  return changed;
}

}  // namespace scenario
