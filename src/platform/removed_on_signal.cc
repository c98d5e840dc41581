#include "platform/removed_on_signal.h"

#include <csignal>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include <pthread.h>
#include <unistd.h>

namespace scenario {
namespace {

std::mutex& registry_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<std::filesystem::path>& registry() {
  static std::set<std::filesystem::path> folders;
  return folders;
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

/// Waits for SIGINT or SIGTERM in a thread of its own, where removing folders is safe (a signal
/// handler may call almost nothing), then ends the process with the same signal.
[[noreturn]] void watch() {
  const sigset_t set = ending_signals();
  int signal = 0;
  while (::sigwait(&set, &signal) != 0) {
  }
  {
    const std::lock_guard<std::mutex> lock(registry_mutex());
    for (const std::filesystem::path& folder : registry()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  }
  std::signal(signal, SIG_DFL);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::kill(::getpid(), signal);
  for (;;) {
    ::pause();
  }
}

/// The signals go to the watcher only: blocked here (and in every thread started later from this
/// one), and waited for there.
void start_watcher() {
  static std::once_flag once;
  std::call_once(once, [] {
    const sigset_t set = ending_signals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(watch).detach();
  });
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(std::filesystem::path folder) : folder_(std::move(folder)) {
  start_watcher();
  const std::lock_guard<std::mutex> lock(registry_mutex());
  registry().insert(folder_);
}

RemovedOnSignal::~RemovedOnSignal() {
  const std::lock_guard<std::mutex> lock(registry_mutex());
  registry().erase(folder_);
}

}  // namespace scenario
