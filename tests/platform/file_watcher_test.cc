/*
 * Tests FileWatcher by writing files under a temporary folder and checking which paths the watcher
 * reports. The helper changes_within drains every report that arrives close together, so each test
 * sees a whole burst of events at once. The tests check three ways an editor saves a file, changes
 * kept until someone waits, and that FileError names the path that cannot be watched. The last
 * test checks that stop_on_signals turns a pending SIGINT into an empty result for the current
 * wait and for every later wait.
 */
#include "platform/file_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <pthread.h>

#include "platform/file_system.h"
#include "support/test_support.h"

namespace scenario::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

/// Every change the watcher tells within a short while, gathered.
std::vector<fs::path> changes_within(FileWatcher& watcher, milliseconds time) {
  std::vector<fs::path> all;
  // The first wait uses the caller's time; each later one uses 20 ms, so gathering stops at the
  // first quiet wait. This collects events that arrive in several batches.
  for (auto got = watcher.wait(time); !got.empty(); got = watcher.wait(milliseconds(20))) {
    all.insert(all.end(), got.begin(), got.end());
  }
  return all;
}

bool holds(const std::vector<fs::path>& paths, const fs::path& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(FileWatcherTest, TellsEachWayAnEditorSavesAFile) {
  TempFolder folder;
  write_bytes(folder / "a_linea.txt", "old");
  FileWatcher watcher;
  watcher.watch_folder(folder.path());
  watcher.watch_folder(folder.path());  // the same folder once only
  EXPECT_TRUE(watcher.wait(milliseconds(0)).empty());

  struct Case {
    const char* how;
    void (*save)(const TempFolder&);
  };
  const Case cases[] = {
      {"written in place", [](const TempFolder& f) { write_bytes(f / "a_linea.txt", "new"); }},
      {"a new file renamed over it",
       [](const TempFolder& f) {
         // A temporary file renamed over the target, as editors that save to a swap file do.
         write_bytes(f / "a_linea.txt.swp", "newer");
         fs::rename(f / "a_linea.txt.swp", f / "a_linea.txt");
       }},
      {"deleted and written anew",
       [](const TempFolder& f) {
         fs::remove(f / "a_linea.txt");
         write_bytes(f / "a_linea.txt", "newest");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.save(folder);
    // The 2000 ms only bounds a slow notification; a prompt watcher returns far sooner.
    const std::vector<fs::path> changed = changes_within(watcher, milliseconds(2000));
    EXPECT_TRUE(holds(changed, folder / "a_linea.txt"));
    // Each file once, however many events it made.
    EXPECT_EQ(std::count(changed.begin(), changed.end(), folder / "a_linea.txt"), 1);
  }
  // Every case's events were drained above, so a 30 ms wait must find nothing left over.
  EXPECT_TRUE(watcher.wait(milliseconds(30)).empty());
}

TEST(FileWatcherTest, ChangesMadeWhileNobodyWaitsAreKept) {
  TempFolder folder;
  FileWatcher watcher;
  watcher.watch_folder(folder.path());
  write_bytes(folder / "one.txt", "1");
  write_bytes(folder / "two.txt", "2");
  // A zero wait finds these only if the watcher queued them before anyone waited.
  const std::vector<fs::path> changed = changes_within(watcher, milliseconds(0));
  EXPECT_TRUE(holds(changed, folder / "one.txt"));
  EXPECT_TRUE(holds(changed, folder / "two.txt"));
}

TEST(FileWatcherTest, AFolderThatCannotBeWatchedIsNamed) {
  TempFolder folder;
  FileWatcher watcher;
  write_bytes(folder / "file.txt", "not a folder");
  // Both a path that does not exist and a regular file must be refused.
  for (const fs::path& path : {folder / "missing", folder / "file.txt"}) {
    SCOPED_TRACE(path);
    try {
      watcher.watch_folder(path);
      ADD_FAILURE() << "watched";
    } catch (const FileError& error) {
      EXPECT_EQ(error.path(), path);
    }
  }
}

TEST(FileWatcherTest, AnInterruptEndsTheWaitAndEveryLaterOne) {
  // The thread's signal mask is saved here and put back after the watcher is gone, so later tests
  // in this thread get signals as before.
  sigset_t before;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &before);
  {
    TempFolder folder;
    FileWatcher watcher;
    watcher.stop_on_signals();
    watcher.watch_folder(folder.path());
    EXPECT_FALSE(watcher.interrupted());
    // Blocked, the interrupt waits for the watcher instead of ending the test.
    ::raise(SIGINT);
    // A negative time may wait with no limit; this line returns only because the pending interrupt
    // ends the wait.
    EXPECT_TRUE(watcher.wait(milliseconds(-1)).empty());
    EXPECT_TRUE(watcher.interrupted());
    write_bytes(folder / "late.txt", "after the interrupt");
    // A real change is waiting here, yet the interrupted watcher still returns no paths.
    EXPECT_TRUE(watcher.wait(milliseconds(-1)).empty());
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace
}  // namespace scenario::testing
