#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/build_state.h"
#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "platform/workspace.h"
#include "readers/reader_context.h"
#include "support/test_support.h"

namespace scenario::testing {

/// The grid of the scenario's own line (241000 m): cells 0 .. 4960.
inline constexpr std::int32_t k_upper = 4960;

/// A sized grid and a train source in a temporary folder, read by the train phase alone.
struct TrainRun {
  TrainRun() {
    state.scenario_name = "Velmara_Ostrina2";
    state.train_code = "TX 2761";
    create_grid(state, k_upper);
  }

  std::filesystem::path source_path() const {
    return folder / train_source_name(state.scenario_name, state.train_code);
  }

  /// Writes `lines` as the train source and runs the train phase on it.
  void read_source(const std::vector<std::string>& lines) {
    write_bytes(source_path(), crlf_lines(lines));
    read_train_source(context);
  }

  /// The same, with the records framed as the program writes them: a general header before them
  /// and the closing sentinel after them.
  void read_records(std::vector<std::string> records) {
    records.insert(records.begin(), "[generale]");
    records.push_back("riferimento fine del file");
    read_source(records);
  }

  bool source_left() const { return std::filesystem::exists(source_path()); }

  TrackCell& cell(std::int64_t index) { return state.track_grid.at(index); }
  ScenarioEntry& slot(std::size_t index) { return state.scenario_table.at(index); }

  /// Expects `speed_limit` (or `adhesion`) `value` on every cell from `first` to `last`.
  void expect_speeds(std::int64_t first, std::int64_t last, int value) {
    for (std::int64_t i = first; i <= last; ++i) {
      ASSERT_EQ(cell(i).speed_limit, value) << "speed limit of cell " << i;
    }
  }
  void expect_adhesions(std::int64_t first, std::int64_t last, int value) {
    for (std::int64_t i = first; i <= last; ++i) {
      ASSERT_EQ(cell(i).adhesion, value) << "adhesion of cell " << i;
    }
  }

  TempFolder folder;
  BuildState state;
  Workspace workspace{real_file_system(), folder.path()};
  ReaderContext context{state, workspace};
};

}  // namespace scenario::testing
