#include "scenario_tool/watch/watch_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>

namespace scenario::tool {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

/// A script of changes: each wait hands out the next batch (an empty one: the time ran out), and
/// builds may add batches, as saves made during a build queue up.
struct Script {
  std::deque<std::vector<fs::path>> batches;
  std::vector<std::string> log;  // "wait", "build"
  int builds = 0;
  int most_builds = 0;

  std::vector<fs::path> wait(milliseconds timeout) {
    log.push_back("wait");
    std::vector<fs::path> batch;
    if (!batches.empty()) {
      batch = std::move(batches.front());
      batches.pop_front();
    }
    if (batch.empty()) {
      // The time runs out (an empty batch: nothing changes meanwhile); a wait without end ends
      // at once once the script is over.
      std::this_thread::sleep_for(std::max(timeout, milliseconds(0)));
    }
    return batch;
  }
};

int builds_of(std::deque<std::vector<fs::path>> batches, int most_builds,
              const std::function<void(Script&)>& during_first_build = {}) {
  Script script{std::move(batches), {}, 0, most_builds};
  run_watch_loop([&](milliseconds t) { return script.wait(t); },
                 [](const fs::path& p) { return p.filename() == "a_linea.txt"; },
                 [&] {
                   ++script.builds;
                   if (script.builds == 2 && during_first_build) {
                     during_first_build(script);
                   }
                 },
                 [&] { return script.builds < script.most_builds && script.log.size() < 200; },
                 WatchTiming{milliseconds(5), milliseconds(100)});
  return script.builds;
}

TEST(WatchLoopTest, BuildsOnceAtStartAndOnceAfterEachBurst) {
  const fs::path source = "/s/a_linea.txt";
  const fs::path other = "/s/page.html";
  struct Case {
    const char* what;
    std::deque<std::vector<fs::path>> batches;
    int most;
    int builds;
  };
  const Case cases[] = {
      {"a save: a build after the first", {{source}}, 2, 2},
      {"a burst of writes is one build", {{source}, {source}, {source}, {}}, 3, 2},
      {"a file of no interest builds nothing", {{other}, {other}}, 2, 1},
      {"two bursts apart: two builds", {{source}, {}, {source}, {}}, 3, 3},
      {"the page written during a burst does not end it", {{source}, {other}, {source}, {}}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(builds_of(c.batches, c.most), c.builds);
  }
}

TEST(WatchLoopTest, SavesDuringABuildMakeOneMoreBuild) {
  // Build 2 starts after the first save; three more saves land while it runs.
  const fs::path source = "/s/a_linea.txt";
  const int builds = builds_of({{source}}, 5, [&](Script& script) {
    script.batches.push_back({source, source});
    script.batches.push_back({source});
  });
  EXPECT_EQ(builds, 3);
}

TEST(WatchLoopTest, StopsBetweenBuildsWhenAsked) {
  int builds = 0;
  int asked = 0;
  run_watch_loop([](milliseconds) { return std::vector<fs::path>{"/s/a_linea.txt"}; },
                 [](const fs::path&) { return true; }, [&] { ++builds; },
                 [&] { return ++asked < 3; }, WatchTiming{milliseconds(50), milliseconds(100)});
  EXPECT_EQ(builds, 1);  // asked after the first build, after a wait, and during the burst
}

}  // namespace
}  // namespace scenario::tool
