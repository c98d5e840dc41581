// Two and three `compile --out D` of different sources started at once, round after round into
// one folder, one of them often interrupted: every run that ends tells the truth, and the folder
// holds the whole set of one of the builds and nothing a run makes on the way.
// scripts/concurrent-builds runs many more rounds.
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "model/file_names.h"
#include "support/processes.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"
#include "writers/writers.h"

namespace scenario::testing {
namespace {

using Digests = std::map<std::string, std::string>;

/// Replaces the first `from` in `text` by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ConcurrentCompile, CompilesAtOnceIntoOneFolderLeaveOneWholeSet) {
  const std::vector<std::string> names = binary_file_names(k_scenario_name, k_train_code);
  const std::string line_name = line_source_name(k_scenario_name);
  const std::string train_name = train_source_name(k_scenario_name, k_train_code);
  TempFolder work;
  BuildState state;
  state.scenario_name = k_scenario_name;
  state.train_code = k_train_code;
  dati_linea(state, Workspace{real_file_system(), work.path()});
  dati_treno(state, Workspace{real_file_system(), work.path()});
  const std::string line = read_bytes(work / line_name);
  const std::string train = read_bytes(work / train_name);

  // Three builds that differ in every file: a longer curve (profile), another number of coaches
  // (table) and another speed limit (grid).
  std::vector<Digests> builds;
  std::vector<std::vector<std::string>> arguments;
  for (int k = 0; k < 3; ++k) {
    const std::filesystem::path sources = work / ("sources" + std::to_string(k));
    std::filesystem::create_directory(sources);
    write_bytes(sources / line_name, with(line, "curvas3,  900,  1000",
                                          "curvas3,  900,  " + std::to_string(1000 + 50 * k)));
    write_bytes(
        sources / train_name,
        with(with(train, "numero vetture,    12", "numero vetture,    " + std::to_string(12 + k)),
             "velocita,    2950,   170", "velocita,    2950,   " + std::to_string(170 - 5 * k)));
    const std::filesystem::path alone = work / ("alone" + std::to_string(k));
    arguments.push_back({"compile", "--line", (sources / line_name).string(), "--train",
                         (sources / train_name).string(), "--out"});
    std::vector<std::string> args = arguments.back();
    args.push_back(alone.string());
    const ToolRun run = run_tool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    builds.push_back(digests_of(alone, names));
    ASSERT_EQ(builds.back().size(), 3u);
    for (int j = 0; j < k; ++j) {
      for (const std::string& name : names) {
        ASSERT_NE(builds[static_cast<std::size_t>(j)].at(name), builds.back().at(name)) << name;
      }
    }
  }

  const std::filesystem::path out = work / "out";
  const int rounds = rounds_of_runs_at_once(10);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int runs = 2 + round % 2;
    const int signal = round % 4 == 1 ? SIGINT : round % 4 == 3 ? SIGTERM : 0;
    std::vector<Started> started;
    for (int run = 0; run < runs; ++run) {
      std::vector<std::string> args = arguments[static_cast<std::size_t>(run)];
      args.push_back(out.string());
      started.push_back(start_process(SCENARIO_TOOL_PATH, args, work.path(),
                                      work / ("log" + std::to_string(run))));
    }
    if (signal != 0) {
      std::this_thread::sleep_for(random_pause(std::chrono::milliseconds(40)));
      ::kill(started[0].pid, signal);
    }
    for (int run = 0; run < runs; ++run) {
      const Ended ended = wait_for(started[static_cast<std::size_t>(run)]);
      if (run == 0 && ended.signal != 0) {
        EXPECT_EQ(ended.signal, signal) << ended.output;
        continue;
      }
      EXPECT_EQ(ended.status, 0) << "run " << run << ": " << ended.output;
    }
    const Digests now = digests_of(out, names);
    bool whole = false;
    for (int run = 0; run < runs; ++run) {
      whole = whole || now == builds[static_cast<std::size_t>(run)];
    }
    EXPECT_TRUE(whole) << "the folder holds no whole set of this round's builds";
    EXPECT_EQ(folder_entries(out), (std::vector<std::string>{names[2], names[1], names[0]}));
  }
}

}  // namespace
}  // namespace scenario::testing
