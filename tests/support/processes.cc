/*
 * Helpers for tests that run the program as separate processes. `start_process` forks and execs
 * the program in a given folder, with standard output and error sent to one log file. `wait_for`
 * reaps that child and collects its exit status or signal and the log's bytes. Alongside these are
 * a round count taken from the environment, random pauses, SHA-256 digests of named files, and a
 * scan for the temporaries, second names and locks a replacement leaves.
 */
#include "support/processes.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/sha256.h"
#include "support/test_support.h"

namespace scenario::testing {

Started start_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder, const std::filesystem::path& log) {
  // Argv is built before `fork()` because the child must not allocate. The `char*` pointers point
  // into `argv_text`, which stays alive in the child's copy of this frame until `execv`.
  std::vector<std::string> argv_text = {program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  Started started;
  started.log = log;
  // `fork()` returns 0 in the child and the child's pid in the parent. On failure it returns -1,
  // which the `EXPECT_GT` below reports.
  started.pid = ::fork();
  if (started.pid == 0) {
    // Only calls safe after fork() in a process with threads: no allocation from here on.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The log is opened before `chdir`, so a relative log path is resolved against the test's own
    // folder. Any failed step exits with 127, which `wait_for` then reports as the status.
    if (out < 0 || ::chdir(folder.c_str()) != 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  EXPECT_GT(started.pid, 0) << "cannot start " << program;
  return started;
}

Ended wait_for(const Started& started) {
  Ended ended;
  int status = 0;
  // A failed fork (pid -1) or a failed wait returns `ended` untouched, with status -1 and empty
  // output.
  if (started.pid <= 0 || ::waitpid(started.pid, &status, 0) != started.pid) {
    ADD_FAILURE() << "cannot wait for process " << started.pid;
    return ended;
  }
  // Exactly one of status and signal is set. A process killed by a signal keeps status -1.
  if (WIFEXITED(status)) {
    ended.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    ended.signal = WTERMSIG(status);
  }
  // A signal may end the process before it opened its log.
  if (std::filesystem::exists(started.log)) {
    ended.output = read_bytes(started.log);
  }
  return ended;
}

int rounds_of_runs_at_once(int quick) {
  const char* asked = std::getenv("SCENARIO_ROUNDS");
  // `atoi` turns text that is not a number into 0. Values of 0 or below fall back to `quick`, so
  // SCENARIO_ROUNDS=abc gives `quick`.
  return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : quick;
}

std::chrono::microseconds random_pause(std::chrono::microseconds longest) {
  // The engine is static, so it is seeded once per process and every call continues its sequence.
  static std::mt19937_64 random{std::random_device{}()};
  return std::chrono::microseconds(
      std::uniform_int_distribution<std::int64_t>(0, longest.count())(random));
}

std::map<std::string, std::string> digests_of(const std::filesystem::path& folder,
                                              const std::vector<std::string>& names) {
  std::map<std::string, std::string> digests;
  for (const std::string& name : names) {
    // A missing file gets no entry. Comparing two such maps therefore also catches a file that
    // disappeared or appeared.
    if (std::filesystem::exists(folder / name)) {
      digests[name] = sha256_hex(read_bytes(folder / name));
    }
  }
  return digests;
}

std::vector<std::string> replacement_leftovers(const std::filesystem::path& folder) {
  std::vector<std::string> left;
  for (const std::string& name : folder_entries(folder)) {
    // A name shorter than the suffix never matches, which also keeps `size() - tail.size()` from
    // wrapping below zero.
    const auto ends_with = [&name](const std::string& tail) {
      return name.size() >= tail.size() &&
             name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (ends_with(".tmp~") || ends_with(".old~") || ends_with(".lock")) {
      left.push_back(name);
    }
  }
  return left;
}

}  // namespace scenario::testing
