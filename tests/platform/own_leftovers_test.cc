// What a run leaves when SIGINT or SIGTERM ends it. Each run is a child process, so that the
// signal ends the child and not the test.
#include "platform/own_leftovers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix_file_system.h"
#include "support/test_support.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;
using testing::folder_entries;
using testing::read_bytes;

/// Ends the calling process by `signal` as a user would, from outside its threads, and waits for
/// the end.
[[noreturn]] void end_by(int signal) {
  ::kill(::getpid(), signal);
  for (;;) {
    ::pause();
  }
}

/// What `signal_that_ended` returns for a child that exited with status 0.
constexpr int k_exited = 1000;

/// Runs `run` in a child process and returns the signal that ended it (k_exited plus its status
/// when it exited, -1 when it was still running after `seconds` and had to be killed).
template <typename Run>
int signal_that_ended(Run run, int seconds = 10) {
  const pid_t child = ::fork();
  if (child == 0) {
    run();
    ::_exit(0);
  }
  int status = 0;
  for (int waited = 0; waited < seconds * 100; ++waited) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      return WIFSIGNALED(status) ? WTERMSIG(status) : k_exited + WEXITSTATUS(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return -1;
}

// A replacement interrupted or told to end while it writes, within a hold of more files (as the
// program's build), removes its temporaries and every lock file before the process ends by that
// signal: the folder holds the earlier file only.
TEST(OwnLeftovers, AnInterruptedReplacementLeavesOnlyTheEarlierFiles) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    testing::TempFolder folder;
    testing::write_bytes(folder / "a.dat", "earlier a");
    EXPECT_EQ(
        signal_that_ended([&folder, signal] {
          PosixFileSystem files;
          const auto held = files.hold({folder / "a.dat", folder / "b.dat", folder / "c.dat"});
          files.replace_files_with(
              {{folder / "a.dat", [](ByteOutput& out) { out.write(std::string(1 << 20, 'a')); }},
               {folder / "b.dat", [signal](ByteOutput& out) {
                  out.write("half of b");
                  end_by(signal);
                }}});
        }),
        signal);
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"a.dat"});
    EXPECT_EQ(read_bytes(folder / "a.dat"), "earlier a");
  }
}

// What a run has renamed into place is its result, not a leftover: a signal after the
// replacement leaves the new file, and nothing else.
TEST(OwnLeftovers, AReplacedFileStays) {
  testing::TempFolder folder;
  EXPECT_EQ(
      signal_that_ended([&folder] {
        PosixFileSystem files;
        files.replace_files_with({{folder / "a.dat", [](ByteOutput& out) { out.write("new a"); }},
                                  {folder / "b.dat", [](ByteOutput& out) { out.write("new b"); }}});
        end_by(SIGTERM);
      }),
      SIGTERM);
  EXPECT_EQ(folder_entries(folder.path()), (std::vector<std::string>{"a.dat", "b.dat"}));
  EXPECT_EQ(read_bytes(folder / "a.dat"), "new a");
}

// The watcher blocks the signals in the thread that starts it; a child made by fork() has no
// watcher, and gets the signals as they were before: SIGTERM still ends it.
TEST(OwnLeftovers, AChildMadeByForkCanStillBeEnded) {
  EXPECT_EQ(signal_that_ended([] {
              { const LeftoversGuard watching = guard_own_leftovers(); }
              EXPECT_EQ(signal_that_ended([] { end_by(SIGTERM); }, 3), SIGTERM);
              ::_exit(::testing::Test::HasFailure() ? 1 : 0);
            }),
            k_exited);
}

}  // namespace
}  // namespace scenario
