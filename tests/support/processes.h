#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace scenario::testing {

/// A program started as a process of its own, its standard output and error into one file.
struct Started {
  pid_t pid = -1;
  std::filesystem::path log;
};

/// Starts `program` with `args` in `folder`, without waiting for it.
Started start_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder, const std::filesystem::path& log);

/// How a process ended: its exit status, or the signal that ended it.
struct Ended {
  int status = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string output;
};

/// Waits for the process to end.
Ended wait_for(const Started& started);

/// The rounds a test of runs at once makes: `quick` in the tests, or as many as the environment
/// variable SCENARIO_ROUNDS says (scripts/concurrent-builds runs many more).
int rounds_of_runs_at_once(int quick);

/// A pause of a random length below `longest`, so that a signal falls anywhere in a run.
std::chrono::microseconds random_pause(std::chrono::microseconds longest);

/// The SHA-256 of every file in `folder` whose name is in `names`, by name.
std::map<std::string, std::string> digests_of(const std::filesystem::path& folder,
                                              const std::vector<std::string>& names);

/// The entries of `folder` left by a replacement: temporaries, second names and lock files.
std::vector<std::string> replacement_leftovers(const std::filesystem::path& folder);

}  // namespace scenario::testing
