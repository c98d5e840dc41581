#include "platform/own_leftovers.h"

#include <csignal>
#include <set>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace scenario {
namespace {

/// The registry and the state of the watcher, shared with the watcher thread. Never destroyed, so
/// that a signal during the process's exit still finds them.
struct Registry {
  std::mutex mutex;
  std::set<std::filesystem::path> leftovers;
  bool watching = false;
  /// The ending signals that the thread which started the watcher had blocked before.
  bool blocked_before[2] = {false, false};
  /// The thread the signals are sent on to, when one asked for them.
  bool passing_on = false;
  pthread_t passed_to{};
};

Registry& registry() {
  static Registry* const shared = new Registry;
  return *shared;
}

constexpr int k_ending_signals[2] = {SIGINT, SIGTERM};

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : k_ending_signals) {
    sigaddset(&set, signal);
  }
  return set;
}

/// Waits for SIGINT or SIGTERM in a thread of its own, where the registry can be locked (a signal
/// handler may call almost nothing), then ends the process with the same signal, or sends the
/// signal on to the thread that asked for it. When it ends the process, the registry stays locked
/// from then on: no step of the run can make or rename a file any more.
[[noreturn]] void watch() {
  const sigset_t set = ending_signals();
  Registry& shared = registry();
  int signal = 0;
  for (;;) {
    while (::sigwait(&set, &signal) != 0) {
    }
    shared.mutex.lock();
    if (!shared.passing_on) {
      break;
    }
    const pthread_t to = shared.passed_to;
    shared.mutex.unlock();
    ::pthread_kill(to, signal);
  }
  for (const std::filesystem::path& path : shared.leftovers) {
    ::unlink(path.c_str());
  }
  std::signal(signal, SIG_DFL);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
  for (;;) {
    ::pause();
  }
}

// A child made by fork() has no watcher thread and none of its parent's leftovers are its own:
// it starts afresh, with the signals as they were before the watcher blocked them.
void before_fork() {
  registry().mutex.lock();
}
void after_fork_in_parent() {
  registry().mutex.unlock();
}
void after_fork_in_child() {
  Registry& shared = registry();
  if (shared.watching) {
    sigset_t unblock;
    sigemptyset(&unblock);
    for (std::size_t i = 0; i < 2; ++i) {
      if (!shared.blocked_before[i]) {
        sigaddset(&unblock, k_ending_signals[i]);
      }
    }
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  }
  shared.leftovers.clear();
  shared.watching = false;
  shared.passing_on = false;
  shared.mutex.unlock();
}

/// The signals go to the watcher only: blocked here (and in every thread started later from this
/// one), and waited for there.
void start_watcher(Registry& shared) {
  static std::once_flag fork_handlers;
  std::call_once(fork_handlers,
                 [] { ::pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child); });
  const sigset_t set = ending_signals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &set, &before);
  for (std::size_t i = 0; i < 2; ++i) {
    shared.blocked_before[i] = sigismember(&before, k_ending_signals[i]) == 1;
  }
  std::thread(watch).detach();
  shared.watching = true;
}

}  // namespace

LeftoversGuard guard_own_leftovers() {
  Registry& shared = registry();
  LeftoversGuard guard(shared.mutex);
  if (!shared.watching) {
    start_watcher(shared);
  }
  return guard;
}

void pass_ending_signals_to_this_thread() {
  const LeftoversGuard guard = guard_own_leftovers();
  Registry& shared = registry();
  shared.passing_on = true;
  shared.passed_to = ::pthread_self();
}

void add_own_leftover(const LeftoversGuard& /*guard*/, const std::filesystem::path& path) {
  registry().leftovers.insert(path);
}

void forget_own_leftover(const LeftoversGuard& /*guard*/, const std::filesystem::path& path) {
  registry().leftovers.erase(path);
}

}  // namespace scenario
