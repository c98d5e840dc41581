#include "platform/removed_on_signal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// A process that is interrupted or told to end while it keeps a private folder removes the
// folder, large content and all, and still ends by that signal. Each run is a child process, so
// that the signal ends the child and not the test.
TEST(RemovedOnSignal, AnInterruptOrTerminationRemovesTheFolder) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    testing::TempFolder base;
    const fs::path folder = base / "scratch";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      fs::create_directories(folder / "built");
      testing::write_bytes(folder / "built" / "half.dat", std::string(1 << 20, 'x'));
      const RemovedOnSignal guard(folder);
      ::kill(::getpid(), signal);
      for (;;) {
        ::pause();
      }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(fs::exists(folder));
  }
}

// Without the guard, or after it is gone, the folder is the owner's business.
TEST(RemovedOnSignal, AFolderNoLongerKeptStays) {
  testing::TempFolder base;
  const fs::path folder = base / "kept";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    fs::create_directories(folder);
    { const RemovedOnSignal guard(folder); }
    ::kill(::getpid(), SIGTERM);
    for (;;) {
      ::pause();
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(fs::exists(folder));
}

}  // namespace
}  // namespace scenario
