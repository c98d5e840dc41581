/*
 * Checks automatic_markers, the pass that adds speed markers of 180 to a grid that already holds
 * slowdowns, warning boards and signals. Each test lays cells out by hand with put and slowdown,
 * or through memo_rallentamento and memo_segnale, runs the pass once and compares the cells
 * holding a 180 marker, build_error and build_error_position. The cases pin four placements:
 * window markers 5, 11 and 18 cells before a slowdown's start, a look-back marker before a signal
 * up to 20 cells before a warning board, zone markers every 8 cells inside a slowdown slower than
 * 110, and an exit marker before the first signal up to 12 cells after its end. Every error
 * position is a cell index times 50, so cell 100 gives 5000.
 */
#include "model/marker_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/store_operations.h"

namespace scenario {
namespace {

using Cells = std::vector<std::int64_t>;

class MarkerPassTest : public ::testing::Test {
 protected:
  // Every test starts from an empty grid of cells 0 to 200; tests that loop call create_grid again
  // so no case sees the cells of the one before.
  void SetUp() override { create_grid(state, 200); }

  // Only kind and value_a are written; the cell's other fields keep what create_grid left.
  void put(std::int64_t i, std::uint8_t kind, std::int16_t value_a = 0) {
    state.track_grid.at(i).kind = kind;
    state.track_grid.at(i).value_a = value_a;
  }
  void slowdown(std::int64_t start, std::int64_t end, std::int16_t speed) {
    put(start, k_kind_slowdown_start, speed);
    put(end, k_kind_slowdown_end, speed);
  }
  /// The grid of the worked example: warning board 76 with its approach cells 72 to 75, a
  /// slowdown at 60 km/h from cell 100 to cell 130, and a signal at 135.
  void worked_example() {
    put(76, k_kind_warning_board, 60);
    for (std::int64_t i = 72; i <= 75; ++i) {
      put(i, k_kind_warning_approach, static_cast<std::int16_t>(76 - i));
    }
    slowdown(100, 130, 60);
    put(135, k_kind_signal, 43);
  }

  /// Cells holding a speed marker of 180.
  Cells markers() const {
    Cells found;
    const auto cells = state.track_grid.cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].kind == k_kind_speed_marker && cells[i].value_a == 180) {
        found.push_back(static_cast<std::int64_t>(i));
      }
    }
    return found;
  }

  BuildState state;
};

TEST_F(MarkerPassTest, WorkedExample) {
  struct Case {
    const char* what;
    Cells signals, blocked;
    Cells expected;
    std::int32_t code, position;
  };
  // With a signal at 70, six cells before board 76, the look-back puts 69; the windows of start
  // 100 fall on 95, 89 and 82; zone markers go every 8 cells from 100 (108, 116, 124) while before
  // end 130; signal 135, 5 cells past the end, gets 134. A signal at 95 lies after the board, so
  // there is no look-back marker and window 95 moves to 94. With 94 and 93 also taken, the window
  // fails with code 12 at 100 × 50 = 5000, and the later markers are still placed.
  const Case cases[] = {
      {"signal at 70", {70}, {}, {69, 82, 89, 95, 108, 116, 124, 134}, 0, 0},
      {"signal at 95", {95}, {}, {82, 89, 94, 108, 116, 124, 134}, 0, 0},
      {"95, 94 and 93 occupied", {95}, {93, 94}, {82, 89, 108, 116, 124, 134}, 12, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    create_grid(state, 200);
    // The error fields are cleared by hand because create_grid is not relied on to reset them
    // between cases.
    state.build_error = 0;
    state.build_error_position = 0;
    worked_example();
    for (std::int64_t i : c.signals) {
      put(i, k_kind_signal, 43);
    }
    for (std::int64_t i : c.blocked) {
      put(i, k_kind_speed_board, 2828);
    }
    // The pass must record itself as the origin of the cells it writes (checked on 108) and put
    // trace.current back afterwards.
    state.trace.current = SourcePlace{SourceKind::train_source, 12};
    automatic_markers(state);
    EXPECT_EQ(markers(), c.expected);
    EXPECT_EQ(state.build_error, c.code);
    EXPECT_EQ(state.build_error_position, c.position);
    EXPECT_EQ(state.trace.cell_origin[108], (SourcePlace{SourceKind::marker_pass, 0}));
    EXPECT_EQ(state.trace.current, (SourcePlace{SourceKind::train_source, 12}));
  }
  // Checked after the loop: the last case is the one that fails, so the error place names the
  // marker pass and not the train source line.
  EXPECT_EQ(state.trace.error_place, (SourcePlace{SourceKind::marker_pass, 0}));
}

TEST_F(MarkerPassTest, WindowsDependOnTheStartCell) {
  struct Case {
    std::int64_t start;
    Cells expected;
  };
  // A fast slowdown gets the window markers only.
  const Case cases[] = {
      {7, {}},
      {8, {3}},
      {13, {8}},
      {14, {3, 9}},
      {20, {9, 15}},
      {21, {3, 10, 16}},
      {198, {180, 187, 193}},
      {199, {}},  // U - 1 is never the start of a rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start));
    create_grid(state, 200);
    put(c.start, k_kind_slowdown_start, 110);
    automatic_markers(state);
    EXPECT_EQ(markers(), c.expected);
    EXPECT_EQ(state.build_error, 0);
  }
}

TEST_F(MarkerPassTest, WindowsTakeTheFirstFreeCellAndReplaceMountainMarkers) {
  slowdown(100, 103, 120);
  put(95, k_kind_signal);
  put(94, k_kind_mountain_marker);
  put(89, k_kind_speed_board);
  put(88, k_kind_speed_marker, 60);  // an occupied cell: not lowered, not counted as room
  put(82, k_kind_mountain_marker);
  automatic_markers(state);
  // Windows 95, 89 and 82 each take the first cell, going down at most two cells, that is free or
  // holds a mountain marker: 95 has a signal so 94 is used; 89 has a board and 88 a marker of 60,
  // so 87 is used; 82 is replaced as it stands.
  EXPECT_EQ(markers(), (Cells{82, 87, 94}));
  EXPECT_EQ(state.track_grid.at(88).value_a, 60);
}

TEST_F(MarkerPassTest, LookBackFromAWarningBoard) {
  struct Case {
    const char* what;
    std::int64_t signal;
    Cells expected;
  };
  // The signal must lie at most 20 cells before the board: 50 − 30 = 20 places 29, while 21 places
  // nothing. The marker goes one cell before the signal, so a signal at cell 2 gives none, as its
  // marker would fall on cell 1.
  const Case cases[] = {
      {"signal 20 cells before", 30, {29}},
      {"signal 21 cells before", 29, {}},
      {"signal at cell 3", 3, {2}},
      {"signal at cell 2", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    create_grid(state, 200);
    // The board moves to 10 for the two low signals so that they stay within 20 cells of it.
    put(c.signal == 3 || c.signal == 2 ? 10 : 50, k_kind_warning_board, 60);
    put(c.signal, k_kind_signal);
    automatic_markers(state);
    EXPECT_EQ(markers(), c.expected);
    EXPECT_EQ(state.build_error, 0);
  }
}

TEST_F(MarkerPassTest, LookBackUsesOrLowersTheCellsBeforeTheSignal) {
  struct Case {
    const char* what;
    std::uint8_t kind_39;
    std::int16_t value_39;
    std::uint8_t kind_38;
    std::int16_t value_38;
    std::int16_t after_39, after_38;
    std::int32_t code;
  };
  const std::uint8_t marker = k_kind_speed_marker;
  const std::uint8_t board = k_kind_speed_board;
  // The look-back tries the cell before the signal, then the one before that, and touches only the
  // first it can use. A cell holding a speed marker can be used: one of 120 stays as it is, while
  // ones of 200 or more are lowered to 180. With both cells holding other items, code 11 is set at
  // 40 × 50 = 2000.
  const Case cases[] = {
      {"both free", 0, 0, 0, 0, 180, 0, 0},
      {"second free", board, 7, 0, 0, 7, 180, 0},
      {"marker of 120 kept", marker, 120, board, 7, 120, 7, 0},
      {"marker of 250 lowered", marker, 250, board, 7, 180, 7, 0},
      {"second marker lowered", board, 7, marker, 300, 7, 180, 0},
      {"the nearer marker is the one lowered", marker, 200, marker, 300, 180, 300, 0},
      {"no room", board, 7, board, 8, 7, 8, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    create_grid(state, 200);
    state.build_error = 0;
    put(50, k_kind_warning_board, 60);
    put(40, k_kind_signal);
    put(39, c.kind_39, c.value_39);
    put(38, c.kind_38, c.value_38);
    automatic_markers(state);
    EXPECT_EQ(state.track_grid.at(39).value_a, c.after_39);
    EXPECT_EQ(state.track_grid.at(38).value_a, c.after_38);
    EXPECT_EQ(state.build_error, c.code);
    if (c.code != 0) {
      EXPECT_EQ(state.build_error_position, 2000);
    }
  }
}

TEST_F(MarkerPassTest, PlacedMarkersCountAsOccupied) {
  // The second board finds the first board's marker before the signal and uses the next cell.
  put(50, k_kind_warning_board, 60);
  put(55, k_kind_warning_board, 60);
  put(40, k_kind_signal);
  automatic_markers(state);
  EXPECT_EQ(markers(), (Cells{38, 39}));
}

TEST_F(MarkerPassTest, ZoneMarkersOnlyBelowOneHundredTen) {
  struct Case {
    std::int16_t speed;
    Cells expected;
  };
  // Zone markers need a speed below 110, compared as signed, so 109 and -5 add 108, 116 and 124
  // and the exit marker 134 before signal 135. At 110 both the zone and exit markers are left out
  // and only the windows remain.
  const Case cases[] = {
      {109, {82, 89, 95, 108, 116, 124, 134}},
      {110, {82, 89, 95}},
      {-5, {82, 89, 95, 108, 116, 124, 134}},  // compared as a signed number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    create_grid(state, 200);
    slowdown(100, 130, c.speed);
    put(135, k_kind_signal);
    automatic_markers(state);
    EXPECT_EQ(markers(), c.expected);
  }
}

TEST_F(MarkerPassTest, ZoneMarkersMoveAroundOccupiedCells) {
  struct Case {
    const char* what;
    Cells blocked;
    Cells zone;
    std::int32_t code, position;
  };
  // Each zone marker tries its nominal cell, then the one below, then the one above: 108 taken
  // gives 107, and 107 and 108 taken give 109. End cell 132 holds the slowdown's end, so the
  // fourth marker goes to 131, or to 133 when 131 is taken. If all three are taken, code 13 is set
  // at the nominal cell's position, 108 × 50 = 5400, and no later zone marker follows.
  const Case cases[] = {
      {"eighth cells free", {}, {108, 116, 124, 131}, 0, 0},  // 132 is the end: 131 takes it
      {"eighth cell taken", {108}, {107, 115, 123, 131}, 0, 0},
      {"eighth and seventh taken", {107, 108}, {109, 117, 125}, 0, 0},
      {"no room: one code, no more markers", {107, 108, 109}, {}, 13, 5400},
      {"no room twice", {107, 108, 109, 115, 116, 117}, {}, 13, 5400},
      {"marker after the end", {131}, {108, 116, 124, 133}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    create_grid(state, 200);
    state.build_error = 0;
    state.build_error_position = 0;
    slowdown(100, 132, 60);
    for (std::int64_t i : c.blocked) {
      put(i, k_kind_speed_board, 1);
    }
    automatic_markers(state);
    Cells zone;
    for (std::int64_t i : markers()) {
      if (i > 100) {
        zone.push_back(i);
      }
    }
    EXPECT_EQ(zone, c.zone);
    EXPECT_EQ(state.build_error, c.code);
    EXPECT_EQ(state.build_error_position, c.position);
  }
}

TEST_F(MarkerPassTest, ExitMarkerBeforeTheFirstSignalAfterTheEnd) {
  struct Case {
    const char* what;
    Cells signals, blocked;
    Cells exit;
    std::int32_t code, position;
  };
  // The exit marker goes before the first signal at most 12 cells after the end cell: 142 − 130 =
  // 12 gives 141, while 143 gives none. It tries the signal's cell minus one, then minus two; if
  // both are taken, code 13 is set at the end cell's position, 130 × 50 = 6500.
  const Case cases[] = {
      {"signal 12 cells after the end", {142}, {}, {141}, 0, 0},
      {"signal 13 cells after the end", {143}, {}, {}, 0, 0},
      {"the first signal counts", {135, 138}, {}, {134}, 0, 0},
      {"cell before taken", {135}, {134}, {133}, 0, 0},
      {"no room: position of the end cell", {135}, {133, 134}, {}, 13, 6500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    create_grid(state, 200);
    state.build_error = 0;
    state.build_error_position = 0;
    slowdown(100, 130, 60);
    for (std::int64_t i : c.signals) {
      put(i, k_kind_signal);
    }
    for (std::int64_t i : c.blocked) {
      put(i, k_kind_speed_board, 1);
    }
    automatic_markers(state);
    Cells exit;
    for (std::int64_t i : markers()) {
      if (i > 124) {
        exit.push_back(i);
      }
    }
    EXPECT_EQ(exit, c.exit);
    EXPECT_EQ(state.build_error, c.code);
    EXPECT_EQ(state.build_error_position, c.position);
  }
}

TEST_F(MarkerPassTest, SearchesStopAtTheGridsEnd) {
  struct Case {
    const char* what;
    std::int64_t start;
    Cells blocked, signals;
    Cells zone;
    std::int32_t code, position;
  };
  // No end cell follows these starts (a start and end in one cell leave only the start).
  const Case cases[] = {
      {"zone marker before the end of the grid", 190, {}, {}, {198}, 0, 0},
      {"the cell after the grid is no room", 192, {199, 200}, {}, {}, 13, 10000},
      {"the last cell can take the marker", 191, {198, 199}, {}, {200}, 0, 0},
      {"exit search from the grid's last cell", 161, {}, {200}, {169, 177, 185, 193, 199}, 0, 0},
  };
  // Start 190 puts 198, and its next nominal cell 206 is past the grid. Start 192 aims at 200,
  // finds 200 and 199 taken and cannot use 201, so code 13 is set at 200 × 50 = 10000. Start 191
  // aims at 199 and, with 199 and 198 taken, moves up to 200. Start 161 gives 169 to 193, and the
  // exit marker 199 sits before the signal on cell 200.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    create_grid(state, 200);
    state.build_error = 0;
    state.build_error_position = 0;
    put(c.start, k_kind_slowdown_start, 60);
    for (std::int64_t i : c.blocked) {
      put(i, k_kind_speed_board, 1);
    }
    for (std::int64_t i : c.signals) {
      put(i, k_kind_signal);
    }
    automatic_markers(state);
    Cells zone;
    for (std::int64_t i : markers()) {
      if (i > c.start) {
        zone.push_back(i);
      }
    }
    EXPECT_EQ(zone, c.zone);
    EXPECT_EQ(state.build_error, c.code);
    EXPECT_EQ(state.build_error_position, c.position);
  }
}

// A slowdown stored without an end cell of its own: rule C stops at the start when the stored end
// is not after it, else at the stored end cell, places no zone marker beyond, and rule D looks
// for the exit signal from there. The slowdown starts at 5000 m (cell 101, windows 96, 90, 83).
TEST_F(MarkerPassTest, ASlowdownWithoutAnEndCellOfItsOwnStopsAtItsStoredEnd) {
  struct Case {
    const char* what;
    std::int32_t length;
    Cells station_markers, blocked;
    std::int64_t signal;
    Cells expected;
    std::int32_t code, position;
  };
  // An end of 20, 0 or -500 m falls on the start cell 101 itself, so there are no zone markers and
  // only the exit marker before signal 108 is added. 1000 m ends on cell 121, giving 109 and 117
  // whether or not a station marker covers 121. 800 m ends on 117; with 117 a station marker and
  // 116 taken, the search does not go past the end, and code 13 is set at 117 × 50 = 5850.
  const Case cases[] = {
      {"start and end in one cell", 20, {}, {}, 108, {83, 90, 96, 107}, 0, 0},
      {"zero length", 0, {}, {}, 108, {83, 90, 96, 107}, 0, 0},
      {"negative length", -500, {}, {}, 108, {83, 90, 96, 107}, 0, 0},
      {"end cell overwritten by a station marker",
       1000,
       {121},
       {},
       125,
       {83, 90, 96, 109, 117, 124},
       0,
       0},
      {"an end cell of its own, for comparison",
       1000,
       {},
       {},
       125,
       {83, 90, 96, 109, 117, 124},
       0,
       0},
      {"no zone marker after an overwritten end",
       800,
       {117},
       {116},
       0,
       {83, 90, 96, 109},
       13,
       5850},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole state is replaced, not only the grid, so nothing memo_rallentamento stored in an
    // earlier case is carried into the next.
    state = BuildState{};
    create_grid(state, 400);
    memo_rallentamento(state, 5000, 60, c.length, 0, 0, 0);
    ASSERT_EQ(state.build_error, 0);
    for (std::int64_t i : c.station_markers) {
      put(i, k_kind_station_marker, 1);
    }
    for (std::int64_t i : c.blocked) {
      put(i, k_kind_speed_board, 1);
    }
    if (c.signal != 0) {
      put(c.signal, k_kind_signal);
    }
    automatic_markers(state);
    EXPECT_EQ(markers(), c.expected);
    EXPECT_EQ(state.build_error, c.code);
    EXPECT_EQ(state.build_error_position, c.position);
  }
}

TEST_F(MarkerPassTest, SlowdownOfTheRun) {
  // Start 213950 m falls on cell (213950 + 50) / 50 = 4280 and its end 200 m later on 4284, so the
  // windows are 4275, 4269 and 4262 and no zone marker fits before the end. Signal 4294, 10 cells
  // past the end, gets the exit marker 4293.
  create_grid(state, 4960);
  state.trace.current = SourcePlace{SourceKind::train_source, 200};
  memo_rallentamento(state, 213950, 60, 200, 0, 1, 60);
  std::int32_t tempo = 0;
  memo_segnale(state, 214650, 2, 4, 1, 0, 0, 1, 3, 1, 0, tempo);  // cell 4294
  memo_segnale(state, 211700, 2, 4, 1, 0, 0, 1, 3, 1, 0, tempo);  // cell 4235, 21 before W
  ASSERT_EQ(state.build_error, 0);
  ASSERT_EQ(state.track_grid.at(4294).kind, k_kind_signal);
  ASSERT_EQ(state.track_grid.at(4235).kind, k_kind_signal);
  automatic_markers(state);
  EXPECT_EQ(markers(), (Cells{4262, 4269, 4275, 4293}));
  EXPECT_EQ(state.build_error, 0);
}

}  // namespace
}  // namespace scenario
