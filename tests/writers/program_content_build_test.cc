/*
 * Runs a whole build over the program's own content in a temporary folder and checks what it
 * leaves on disk and in the model. SetUp names the scenario and train, then calls the five source
 * writers and runs memorizza_percorso last, keeping the BuildState and CompileResult. The tests
 * compare the files and their sizes, require no diagnostics, and read the track grid and scenario
 * table through cells_of_kind and direct slot lookups. The fixed counts, cells and slot numbers
 * tie this test to the exact content the writers produce.
 */
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "driver/compile_step.h"
#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "support/test_support.h"
#include "writers/writers.h"
#include "writers/written_document.h"

namespace scenario {
namespace {

using testing::fields_of;
using testing::folder_entries;
using testing::TempFolder;

/// The program's own content, written and compiled as a run does it.
class ProgramContentBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.scenario_name = k_scenario_name;
    state.train_code = k_train_code;
    // The station records come from a separate in-memory write of the train source and are later
    // compared with table slots 1 to 35.
    station_records =
        testing::lines_starting(testing::write_document(dati_treno).lines, "stazione");
    // The workspace pairs the real file system with the temporary folder, so all writers and the
    // compile step use the same directory.
    const Workspace workspace{real_file_system(), folder.path()};
    dati_linea(state, workspace);
    dati_treno(state, workspace);
    dati_note(state, workspace);
    dati_rallentamenti(state, workspace);
    dati_scheda(state, workspace);
    result = memorizza_percorso(state, workspace, 1);
  }

  // Returns the indices of the cells of one kind, in ascending order, which lets the tests compare
  // them with sorted lists.
  std::vector<std::int64_t> cells_of_kind(std::uint8_t kind) const {
    std::vector<std::int64_t> found;
    const auto cells = state.track_grid.cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].kind == kind) {
        found.push_back(static_cast<std::int64_t>(i));
      }
    }
    return found;
  }

  std::uintmax_t size_of(const std::string& name) const {
    return std::filesystem::file_size(folder / name);
  }

  TempFolder folder;
  BuildState state;
  std::vector<std::string> station_records;
  CompileResult result;
};

TEST_F(ProgramContentBuildTest, CompilesWithoutCodeAndLeavesTheSixFiles) {
  // On failure, the error position is printed next to the code.
  EXPECT_EQ(result.build_error, 0) << "position " << result.build_error_position;
  EXPECT_EQ(result.stamp_error, 0);
  EXPECT_FALSE(result.grid_missing);
  const std::string s = k_scenario_name;
  const std::string t = k_train_code;
  std::vector<std::string> expected = {notes_name(s, t),      slowdown_order_name(s, t),
                                       train_card_name(s, t), profile_file_name(s),
                                       table_file_name(s, t), grid_file_name(s, t)};
  // The expected names are sorted before comparing with folder_entries.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder_entries(folder.path()), expected);

  EXPECT_EQ(size_of(profile_file_name(s)), 4959964u);
  EXPECT_EQ(size_of(grid_file_name(s, t)), 74415u);
  std::uintmax_t texts = 0;
  for (const ScenarioEntry& entry : state.scenario_table) {
    texts += entry.text.size();
  }
  std::uintmax_t names = 0;
  for (const std::string& record : station_records) {
    // The minus one drops the character before each name, matching the substr(1) used for table
    // texts.
    names += fields_of(record).back().size() - 1;
  }
  // The two location board texts are both 12 characters long, so twice one of them, 24, covers
  // both.
  EXPECT_EQ(texts, s.size() + t.size() + 2 * std::string("(Km 208+500)").size() + names);
  // The table file is 2958 bytes plus the total text length.
  EXPECT_EQ(size_of(table_file_name(s, t)), 2958u + texts);
}

// The program's own sources are written as an author should write them: not one finding.
TEST_F(ProgramContentBuildTest, OwnSourcesGiveNoDiagnostic) {
  // Each diagnostic is reported as its own failure, so every one is listed.
  for (const Diagnostic& d : state.trace.diagnostics) {
    ADD_FAILURE() << "line " << d.place.line << ":" << d.column << ": " << d.message << " ["
                  << d.code() << "]";
  }
}

TEST_F(ProgramContentBuildTest, ModelHoldsTheLineTheTrainAndTheStamps) {
  ASSERT_TRUE(state.track_grid.exists());
  // The upper bound 4960 is the last cell index the full-grid loop below visits.
  EXPECT_EQ(state.track_grid.upper(), 4960);

  EXPECT_EQ(cells_of_kind(k_kind_speed_board).size(), 51u);
  // The two location boards point through value_a at table slots 80 and 79, which hold their
  // texts.
  EXPECT_EQ(cells_of_kind(k_kind_location_board), (std::vector<std::int64_t>{1951, 4249}));
  EXPECT_EQ(state.track_grid.at(1951).value_a, 80);
  EXPECT_EQ(state.track_grid.at(4249).value_a, 79);
  EXPECT_EQ(state.scenario_table[80].text, "(Km 208+500)");
  EXPECT_EQ(state.scenario_table[79].text, "(Km 323+402)");
  EXPECT_EQ(cells_of_kind(k_kind_signal).size(), 120u);

  // Stations fill slots 1 to 35; the 30 of a type below 25 have a marker pointing back.
  ASSERT_EQ(station_records.size(), 35u);
  // Station j sits in slot j, with num_3 taken from the record's first value and text from its
  // name.
  for (std::size_t j = 1; j <= 35; ++j) {
    const std::vector<std::string> f = fields_of(station_records[j - 1]);
    EXPECT_EQ(state.scenario_table[j].num_3, testing::number_of(f[1])) << j;
    EXPECT_EQ(state.scenario_table[j].text, f.back().substr(1)) << j;
  }
  // Slot 36 must be default-constructed, so no entry follows the 35 stations.
  EXPECT_EQ(state.scenario_table[36], ScenarioEntry{});
  const std::vector<std::int64_t> markers = cells_of_kind(k_kind_station_marker);
  ASSERT_EQ(markers.size(), 30u);
  std::set<std::int16_t> marked_slots;
  for (std::int64_t cell : markers) {
    const std::int16_t slot = state.track_grid.at(cell).value_a;
    marked_slots.insert(slot);
    // The marker cell equals num_2 / 50 - 1 of its slot; for example, num_2 = 5000 gives cell 99.
    EXPECT_EQ(state.scenario_table[static_cast<std::size_t>(slot)].num_2 / 50 - 1, cell);
    EXPECT_LT(state.scenario_table[static_cast<std::size_t>(slot)].flag_a, 25);
  }
  // 30 distinct slots for 30 markers means no station is marked twice.
  EXPECT_EQ(marked_slots.size(), 30u);

  // The slowdown and the four automatic markers, and nothing else of the marker pass.
  EXPECT_EQ(cells_of_kind(k_kind_warning_approach),
            (std::vector<std::int64_t>{4252, 4253, 4254, 4255}));
  EXPECT_EQ(cells_of_kind(k_kind_warning_board), std::vector<std::int64_t>{4256});
  EXPECT_EQ(cells_of_kind(k_kind_slowdown_start), std::vector<std::int64_t>{4280});
  EXPECT_EQ(cells_of_kind(k_kind_slowdown_end), std::vector<std::int64_t>{4284});
  EXPECT_EQ(cells_of_kind(k_kind_speed_marker),
            (std::vector<std::int64_t>{4262, 4269, 4275, 4293}));
  // All four speed markers carry 180.
  for (std::int64_t cell : cells_of_kind(k_kind_speed_marker)) {
    EXPECT_EQ(state.track_grid.at(cell).value_a, 180) << cell;
  }
  // The cell just after the last speed marker holds a signal.
  EXPECT_EQ(state.track_grid.at(4294).kind, k_kind_signal);
  EXPECT_TRUE(cells_of_kind(k_kind_marker_no_value).empty());

  // General values of both sources.
  EXPECT_EQ(state.scenario_table[84].num_1, 135);
  EXPECT_EQ(state.scenario_table[84].num_2, 241000);
  EXPECT_EQ(state.scenario_table[84].num_3, 12);
  EXPECT_EQ(state.scenario_table[81].num_2, 111000);
  EXPECT_EQ(state.scenario_table[86].num_2, 239000);
  EXPECT_EQ(state.scenario_table[86].num_3, 4);
  EXPECT_EQ(state.scenario_table[86].word_1, 60);
  EXPECT_EQ(state.scenario_table[86].word_3, 14);
  EXPECT_EQ(state.scenario_table[86].word_4, 2);
  EXPECT_EQ(state.scenario_table[86].word_5, 45);

  // Speed limit and adhesion reach every cell up to 4957.
  for (std::int64_t cell = 0; cell <= 4960; ++cell) {
    const TrackCell& c = state.track_grid.at(cell);
    // Cells 0 to 4957 must have a speed limit and adhesion 100, while cells 4958 to 4960 must have
    // neither.
    EXPECT_EQ(c.speed_limit != 0, cell <= 4957) << cell;
    EXPECT_EQ(c.adhesion, cell <= 4957 ? 100 : 0) << cell;
  }

  // Stamps: the format markers and integrity codes.
  EXPECT_EQ(state.scenario_table[85].word_1, 610);
  EXPECT_EQ(state.scenario_table[85].num_4, 31587);
  EXPECT_EQ(state.track_grid.at(1).kind, k_kind_empty);
  EXPECT_EQ(state.track_grid.at(1).value_a, 5121);
  EXPECT_EQ(state.track_grid.at(1).value_b, 2327);
}

}  // namespace
}  // namespace scenario
