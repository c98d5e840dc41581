// Two and three programs started at once in one folder, round after round, one of them often
// interrupted: every run that ends tells the truth, the folder holds the whole build and nothing
// a run makes on the way. scripts/concurrent-builds runs many more rounds.
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "support/processes.h"
#include "support/test_support.h"
#include "writers/writers.h"

namespace scenario {
namespace {

using testing::folder_entries;
using testing::TempFolder;

/// The six files a build leaves.
std::vector<std::string> six_files() {
  std::vector<std::string> names = binary_file_names(k_scenario_name, k_train_code);
  for (const std::string& text : {notes_name(k_scenario_name, k_train_code),
                                  slowdown_order_name(k_scenario_name, k_train_code),
                                  train_card_name(k_scenario_name, k_train_code)}) {
    names.push_back(text);
  }
  return names;
}

TEST(ConcurrentBuilds, ProgramsAtOnceInOneFolderEachBuildTheWholeSet) {
  TempFolder reference;
  std::filesystem::copy_file(SCENARIO_BUILDER_PATH, reference / "scenario_builder");
  const auto first = testing::start_process(reference / "scenario_builder", {}, reference.path(),
                                            reference / "log");
  ASSERT_EQ(testing::wait_for(first).status, 0);
  const auto expected = testing::digests_of(reference.path(), six_files());
  ASSERT_EQ(expected.size(), 6u);
  // The sources the program writes and deletes again: a run stopped between the two leaves them.
  PosixFileSystem files;
  BuildState state;
  state.scenario_name = k_scenario_name;
  state.train_code = k_train_code;
  dati_linea(state, Workspace{files, reference.path()});
  dati_treno(state, Workspace{files, reference.path()});
  const std::vector<std::string> source_names = {line_source_name(k_scenario_name),
                                                 train_source_name(k_scenario_name, k_train_code)};
  const auto sources = testing::digests_of(reference.path(), source_names);
  ASSERT_EQ(sources.size(), 2u);

  const int rounds = testing::rounds_of_runs_at_once(10);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempFolder folder;
    const std::filesystem::path program = folder / "scenario_builder";
    std::filesystem::copy_file(SCENARIO_BUILDER_PATH, program);
    const int runs = 2 + round % 2;
    // In every other round the first run is interrupted or told to end at a random moment.
    const int signal = round % 4 == 1 ? SIGINT : round % 4 == 3 ? SIGTERM : 0;
    std::vector<testing::Started> started;
    for (int run = 0; run < runs; ++run) {
      started.push_back(testing::start_process(program, {}, folder.path(),
                                               folder / ("log" + std::to_string(run))));
    }
    if (signal != 0) {
      std::this_thread::sleep_for(testing::random_pause(std::chrono::milliseconds(40)));
      ::kill(started[0].pid, signal);
    }
    for (int run = 0; run < runs; ++run) {
      const testing::Ended ended = testing::wait_for(started[static_cast<std::size_t>(run)]);
      if (run == 0 && ended.signal != 0) {
        EXPECT_EQ(ended.signal, signal) << ended.output;
        continue;
      }
      EXPECT_EQ(ended.status, 0) << "run " << run << ": " << ended.output;
      EXPECT_NE(ended.output.find("Done: six files in"), std::string::npos) << ended.output;
    }
    EXPECT_EQ(testing::digests_of(folder.path(), six_files()), expected);
    // What an interrupted run wrote whole stays (its sources, when it was stopped before it read
    // them back); nothing it made on the way does.
    for (const auto& [name, digest] : testing::digests_of(folder.path(), source_names)) {
      EXPECT_NE(signal, 0) << name << " left by a run that was not stopped";
      EXPECT_EQ(digest, sources.at(name)) << name;
    }
    for (const std::string& name : folder_entries(folder.path())) {
      const bool known = name == "scenario_builder" || name.rfind("log", 0) == 0 ||
                         expected.count(name) != 0 || sources.count(name) != 0;
      EXPECT_TRUE(known) << "left in the folder: " << name;
    }
  }
}

}  // namespace
}  // namespace scenario
