#include "model/store_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/model_error.h"
#include "model/rounding.h"

namespace scenario {
namespace {

/// A build state with a grid of cells 0 .. upper, read from the train source's line 40.
class StoreTest : public ::testing::Test {
 protected:
  void make_grid(std::int64_t upper) {
    create_grid(state, upper);
    state.trace.current = SourcePlace{SourceKind::train_source, 40};
  }
  void SetUp() override { make_grid(600); }

  TrackCell& cell(std::int64_t i) { return state.track_grid.at(i); }

  /// Stores a signal with the values of the record "7600, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0" at
  /// another position.
  void signal_at(std::int32_t posizione, std::int32_t tempo = 0) {
    memo_segnale(state, posizione, 2, 4, 1, 0, 0, 1, 3, 1, 0, tempo);
  }
  void board_at(std::int32_t posizione) {
    memo_indicatori_v_max(state, posizione, 140, 160, 170, 0, 140, 160, 170, 0);
  }

  /// Cells whose kind is `kind`, in index order.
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

  BuildState state;
};

// ---------------------------------------------------------------- signals

TEST_F(StoreTest, SignalPacksItsValuesAndApproachCodes) {
  std::int32_t tempo = 0;
  memo_segnale(state, 7600, 2, 4, 1, 0, 0, 1, 3, 1, 0, tempo);

  const TrackCell& s = cell(153);
  EXPECT_EQ(s.kind, k_kind_signal);
  EXPECT_EQ(s.value_a, 43);
  EXPECT_EQ(s.value_b, 11);
  EXPECT_EQ(s.value_c, 0);
  EXPECT_EQ(s.value_d, 7);
  EXPECT_EQ(s.open_delay, 0);
  EXPECT_EQ(s.approach, 0);
  EXPECT_EQ(cell(151).approach, 71);
  EXPECT_EQ(cell(149).approach, 72);
  EXPECT_EQ(cell(147).approach, 73);
  EXPECT_EQ(cell(145).approach, 74);
  for (std::int64_t i : {143, 144, 146, 148, 150, 152, 154}) {
    EXPECT_EQ(cell(i), TrackCell{}) << "cell " << i;
  }
  EXPECT_EQ(cells_of_kind(k_kind_signal), std::vector<std::int64_t>{153});
  EXPECT_EQ(state.build_error, 0);
  EXPECT_EQ(state.trace.cell_origin[153], (SourcePlace{SourceKind::train_source, 40}));
}

TEST_F(StoreTest, OpeningDelayOnlyForAspectGroupTwo) {
  struct Case {
    std::int32_t tempo, sx;
    std::uint8_t open_delay;
    std::int32_t tempo_after;
  };
  const Case cases[] = {
      {0, 2, 0, 0},       {1, 2, 101, 101},   {40, 2, 101, 101}, {100, 2, 101, 101},
      {101, 2, 101, 101}, {113, 2, 113, 113}, {300, 2, 44, 300}, {-5, 2, 251, -5},
      {40, 1, 0, 101},    {113, 3, 0, 113},   {300, 0, 0, 300},
  };
  std::int32_t position = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE("tempo " + std::to_string(c.tempo) + ", sx " + std::to_string(c.sx));
    std::int32_t tempo = c.tempo;
    memo_segnale(state, position, c.sx, 4, 1, 0, 0, 1, 3, 1, 0, tempo);
    EXPECT_EQ(cell(point_item_cell(position)).open_delay, c.open_delay);
    EXPECT_EQ(tempo, c.tempo_after);
    position += 1000;
  }
  EXPECT_EQ(state.build_error, 0);
}

TEST_F(StoreTest, SignalValuesKeepTheirLowBits) {
  std::int32_t tempo = 0;
  // 4000 x 10 = 40000 does not fit in 16 bits; (30 x 3 + 0) x 10 + 1 = 901 does not fit in 8.
  memo_segnale(state, 5000, 30, 4000, -4000, 3277, 3277, 0, 0, 0, 0, tempo);
  const TrackCell& s = cell(101);
  EXPECT_EQ(s.value_a, -25536);
  EXPECT_EQ(s.value_b, 25536);
  EXPECT_EQ(s.value_c, -32766);
  EXPECT_EQ(s.value_d, -32676);  // 32770 + 90
  EXPECT_EQ(cell(99).approach, 901 % 256);
  EXPECT_EQ(cell(93).approach, 904 % 256);
}

TEST_F(StoreTest, SignalCellsFollowTheHalfEvenRule) {
  struct Case {
    std::int32_t first, second;
    std::int64_t first_cell, second_cell;
    std::int32_t code;
  };
  const Case cases[] = {
      {1025, 1075, 22, 22, 16},     {1075, 1076, 22, 23, 0},     {20000, 20025, 401, 402, 0},
      {20025, 20075, 402, 402, 16}, {20000, 20075, 401, 402, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    make_grid(600);
    state.build_error = 0;
    signal_at(c.first);
    signal_at(c.second);
    EXPECT_EQ(state.build_error, c.code);
    EXPECT_EQ(cell(c.first_cell).kind, k_kind_signal);
    EXPECT_EQ(cell(c.second_cell).kind, k_kind_signal);
    if (c.code != 0) {
      EXPECT_EQ(state.trace.conflict_cell, c.second_cell);
    }
  }
}

TEST_F(StoreTest, SignalOnABoardIsRefusedAndWritesNothing) {
  board_at(7600);
  cell(151).approach = 9;
  const std::vector<TrackCell> before(state.track_grid.cells().begin(),
                                      state.track_grid.cells().end());
  std::int32_t tempo = 40;
  memo_segnale(state, 7600, 2, 4, 1, 0, 0, 1, 3, 1, 0, tempo);
  EXPECT_EQ(state.build_error, 16);
  EXPECT_EQ(state.trace.conflict_cell, 153);
  EXPECT_EQ(state.trace.error_place, (SourcePlace{SourceKind::train_source, 40}));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), state.track_grid.cells().begin()));
  EXPECT_EQ(tempo, 40);
}

TEST_F(StoreTest, ApproachCodesOverwriteAndIgnoreTheCellsKind) {
  board_at(7500);  // cell 151
  cell(149).approach = 83;
  signal_at(7600);
  EXPECT_EQ(cell(151).kind, k_kind_speed_board);
  EXPECT_EQ(cell(151).approach, 71);
  EXPECT_EQ(cell(149).approach, 72);
  // A later signal wins where the approaches overlap.
  std::int32_t tempo = 0;
  memo_segnale(state, 7300, 0, 0, 0, 0, 0, 2, 0, 0, 0, tempo);  // cell 147, codes 21..24
  EXPECT_EQ(cell(145).approach, 21);
  EXPECT_EQ(cell(147).approach, 73);  // its own cell keeps the code of the earlier signal
  EXPECT_EQ(cell(139).approach, 24);
}

TEST_F(StoreTest, ItemsReplaceMountainMarkers) {
  std::int32_t tipo = 11;
  memo_montagna(state, 7400, 9000, tipo);  // cells 148.. with markers on 151, 155, 159, ...
  ASSERT_EQ(cell(151).kind, k_kind_mountain_marker);
  ASSERT_EQ(cell(159).kind, k_kind_mountain_marker);
  signal_at(7500);
  board_at(7900);
  EXPECT_EQ(state.build_error, 0);
  EXPECT_EQ(cell(151).kind, k_kind_signal);
  EXPECT_EQ(cell(159).kind, k_kind_speed_board);
  EXPECT_EQ(cell(159).terrain, 1);
}

// ------------------------------------------------------- speed-indicator boards

TEST_F(StoreTest, BoardPacksRoundedSpeeds) {
  board_at(2950);
  const TrackCell& b = cell(60);
  EXPECT_EQ(b.kind, k_kind_speed_board);
  EXPECT_EQ(b.value_a, 2828);
  EXPECT_EQ(b.value_b, 3232);
  EXPECT_EQ(b.value_c, 3434);
  EXPECT_EQ(b.value_d, 0);
  EXPECT_EQ(state.trace.cell_origin[60], (SourcePlace{SourceKind::train_source, 40}));

  // 1 x 20 + 2 / 5 = 20.4; 0 + 3 / 5 = 0.6; 0 - 3 / 5 = -0.6; stripes 3 and 4 give 34.
  memo_indicatori_v_max(state, 5000, 1, 0, 0, 3, 2, 3, -3, 4);
  EXPECT_EQ(cell(101).value_a, 20);
  EXPECT_EQ(cell(101).value_b, 1);
  EXPECT_EQ(cell(101).value_c, -1);
  EXPECT_EQ(cell(101).value_d, 34);
}

TEST_F(StoreTest, BoardValueOutsideSixteenBitsThrows) {
  struct Case {
    std::int32_t vas, vad;
    bool fits;
  };
  const Case cases[] = {
      {1638, 37, true},     // 32767.4
      {1638, 38, false},    // 32767.6
      {-1638, -40, true},   // -32768
      {-1638, -43, false},  // -32768.6
      {100000, 0, false},
  };
  std::int32_t position = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vas) + ", " + std::to_string(c.vad));
    if (c.fits) {
      EXPECT_NO_THROW(memo_indicatori_v_max(state, position, c.vas, 0, 0, 0, c.vad, 0, 0, 0));
    } else {
      EXPECT_THROW(memo_indicatori_v_max(state, position, c.vas, 0, 0, 0, c.vad, 0, 0, 0),
                   ModelError);
    }
    position += 1000;
  }
  // The values are stored in order: a failing second value leaves the board and its first value.
  EXPECT_THROW(memo_indicatori_v_max(state, 20000, 140, 2000, 0, 5, 140, 0, 0, 5), ModelError);
  EXPECT_EQ(cell(401).kind, k_kind_speed_board);
  EXPECT_EQ(cell(401).value_a, 2828);
  EXPECT_EQ(cell(401).value_b, 0);
  EXPECT_EQ(cell(401).value_d, 0);
}

TEST_F(StoreTest, BoardOnAnOccupiedCellIsRefused) {
  signal_at(2950);
  board_at(2950);
  EXPECT_EQ(state.build_error, 21);
  EXPECT_EQ(state.trace.conflict_cell, 60);
  EXPECT_EQ(cell(60).kind, k_kind_signal);
  EXPECT_EQ(cell(60).value_a, 43);
}

// ---------------------------------------------------------------- slowdowns

TEST_F(StoreTest, SlowdownOfTheRun) {
  make_grid(4960);
  memo_rallentamento(state, 213950, 60, 200, 0, 1, 60);
  EXPECT_EQ(state.build_error, 0);
  struct Expected {
    std::int64_t cell;
    std::uint8_t kind;
    std::int16_t value_a, value_b;
  };
  const Expected expected[] = {
      {4252, k_kind_warning_approach, 4, 4}, {4253, k_kind_warning_approach, 3, 3},
      {4254, k_kind_warning_approach, 2, 2}, {4255, k_kind_warning_approach, 1, 1},
      {4256, k_kind_warning_board, 60, 60},  {4280, k_kind_slowdown_start, 60, 60},
      {4284, k_kind_slowdown_end, 60, 60},
  };
  std::size_t items = 0;
  for (const TrackCell& c : state.track_grid.cells()) {
    items += c.kind != k_kind_empty ? 1 : 0;
  }
  EXPECT_EQ(items, std::size(expected));
  for (const Expected& e : expected) {
    SCOPED_TRACE("cell " + std::to_string(e.cell));
    EXPECT_EQ(cell(e.cell).kind, e.kind);
    EXPECT_EQ(cell(e.cell).value_a, e.value_a);
    EXPECT_EQ(cell(e.cell).value_b, e.value_b);
    EXPECT_EQ(cell(e.cell).value_c, 0);
    EXPECT_EQ(cell(e.cell).value_d, 0);
    EXPECT_EQ(state.trace.cell_origin[static_cast<std::size_t>(e.cell)],
              (SourcePlace{SourceKind::train_source, 40}));
  }
}

TEST_F(StoreTest, SlowdownValuesAndTheDvSwitch) {
  memo_rallentamento(state, 10000, 40000, 300, 7, 1, 0);  // S 201, E 207, W 177, P 176
  EXPECT_EQ(state.build_error, 0);
  for (std::int64_t i : {177, 201, 207}) {
    SCOPED_TRACE("cell " + std::to_string(i));
    EXPECT_EQ(cell(i).value_a, -25536);
    EXPECT_EQ(cell(i).value_b, 0);
  }
  EXPECT_EQ(cell(201).value_c, 7);
  EXPECT_EQ(cell(207).value_c, 7);
  EXPECT_EQ(cell(177).value_c, 0);
  EXPECT_EQ(cell(176).value_a, 1);
  EXPECT_EQ(cell(176).value_b, 0);
  EXPECT_EQ(cell(173).value_a, 4);
}

TEST_F(StoreTest, ShortSlowdownEndsAsAStart) {
  memo_rallentamento(state, 10000, 60, 10, 2, 0, 5);
  EXPECT_EQ(cell(201).kind, k_kind_slowdown_start);
  EXPECT_EQ(cell(201).value_a, 60);
  EXPECT_EQ(cell(201).value_b, 5);
  EXPECT_EQ(cell(201).value_c, 2);
  EXPECT_EQ(cells_of_kind(k_kind_slowdown_end), std::vector<std::int64_t>{});
  EXPECT_EQ(cells_of_kind(k_kind_warning_approach), std::vector<std::int64_t>{});
}

TEST_F(StoreTest, SlowdownBoardAndApproachCellsDependOnTheStart) {
  struct Case {
    std::int32_t x;
    std::vector<std::int64_t> boards, approach;
    std::int32_t code;
  };
  const Case cases[] = {
      {1500, {}, {}, 0},
      {1550, {8}, {4, 5, 6, 7}, 0},
      {3425, {46}, {41, 42, 43, 44}, 0},  // cell 45 stays free before the board
      {3475, {46}, {}, 20},               // the approach base is the board's own cell
      {3450, {46}, {42, 43, 44, 45}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("x = " + std::to_string(c.x));
    make_grid(600);
    state.build_error = 0;
    memo_rallentamento(state, c.x, 60, 200, 0, 1, 60);
    EXPECT_EQ(state.build_error, c.code);
    EXPECT_EQ(cells_of_kind(k_kind_warning_board), c.boards);
    EXPECT_EQ(cells_of_kind(k_kind_warning_approach), c.approach);
    // Start and end are written in every case, also when the approach cells are refused.
    EXPECT_EQ(cells_of_kind(k_kind_slowdown_start),
              std::vector<std::int64_t>{point_item_cell(c.x)});
    EXPECT_EQ(cells_of_kind(k_kind_slowdown_end),
              std::vector<std::int64_t>{point_item_cell(c.x + 200)});
  }
}

TEST_F(StoreTest, RefusedApproachLeavesTheBoardsWithTheirValues) {
  memo_rallentamento(state, 3475, 60, 200, 3, 1, 60);
  EXPECT_EQ(state.build_error, 20);
  EXPECT_EQ(state.trace.conflict_cell, 46);
  EXPECT_EQ(cell(46).kind, k_kind_warning_board);
  EXPECT_EQ(cell(46).value_a, 60);
  EXPECT_EQ(cell(70).kind, k_kind_slowdown_start);
  EXPECT_EQ(cell(70).value_c, 3);
  EXPECT_EQ(cell(74).kind, k_kind_slowdown_end);
  EXPECT_EQ(cell(74).value_a, 60);

  make_grid(600);
  state.build_error = 0;
  signal_at(5950);  // cell 120, three cells before the board at 123
  memo_rallentamento(state, 7300, 60, 200, 0, 1, 60);
  EXPECT_EQ(state.build_error, 20);
  EXPECT_EQ(state.trace.conflict_cell, 120);
  EXPECT_EQ(cell(123).kind, k_kind_warning_board);
  EXPECT_EQ(cells_of_kind(k_kind_warning_approach), std::vector<std::int64_t>{});
}

TEST_F(StoreTest, SlowdownOnOccupiedCellsWritesNothing) {
  // x = 10000: board 177, start 201, end 207.
  struct Case {
    std::int32_t blocker;
    std::int32_t code;
    std::int64_t conflict;
  };
  const Case cases[] = {{8800, 17, 177}, {10000, 18, 201}, {10300, 19, 207}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    make_grid(600);
    state.build_error = 0;
    signal_at(c.blocker);
    const std::vector<TrackCell> before(state.track_grid.cells().begin(),
                                        state.track_grid.cells().end());
    memo_rallentamento(state, 10000, 60, 300, 0, 1, 60);
    EXPECT_EQ(state.build_error, c.code);
    EXPECT_EQ(state.trace.conflict_cell, c.conflict);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), state.track_grid.cells().begin()));
  }
}

// ---------------------------------------------------------------- mountains

TEST_F(StoreTest, MountainSpanSetsTerrainAndEveryFourthMarker) {
  make_grid(700);
  signal_at(24700);  // cell 495
  board_at(24850);   // cell 498, the span's 12th cell
  std::int32_t tipo = 11;
  memo_montagna(state, 24350, 26350, tipo);
  EXPECT_EQ(tipo, 1);
  EXPECT_EQ(cell(486).terrain, 0);
  EXPECT_EQ(cell(527).terrain, 0);
  for (std::int64_t i = 487; i <= 526; ++i) {
    EXPECT_EQ(cell(i).terrain, 1) << "cell " << i;
  }
  std::vector<std::int64_t> markers;
  for (std::int64_t i = 490; i <= 526; i += 4) {
    if (i != 498) {
      markers.push_back(i);
    }
  }
  EXPECT_EQ(cells_of_kind(k_kind_mountain_marker), markers);
  EXPECT_EQ(cell(498).kind, k_kind_speed_board);
  EXPECT_EQ(cell(495).kind, k_kind_signal);
  EXPECT_EQ(cell(495).terrain, 1);
  EXPECT_EQ(state.trace.cell_origin[490], (SourcePlace{SourceKind::train_source, 40}));
  EXPECT_EQ(state.build_error, 0);
}

TEST_F(StoreTest, MountainSpansJoinWithinOneHundredFiftyMetres) {
  struct Case {
    std::int32_t inizio, fine, tipo, effective;
    bool markers;
  };
  // Each span follows the one above it.
  const Case cases[] = {
      {1000, 2000, 2, 2, false},
      {2150, 3000, 11, 3, true},  // 150 m after the previous end: joined, markers kept
      {3151, 4000, 4, 4, false},  // 151 m: a span of its own
      {3900, 5000, 5, 3, false},  // overlapping
      {7000, 6000, 2, 2, false},  // end before start: nothing written, but its end counts
      {6100, 7000, 12, 3, true},  // 100 m after 6000
  };
  make_grid(400);
  for (const Case& c : cases) {
    SCOPED_TRACE("span " + std::to_string(c.inizio) + ".." + std::to_string(c.fine));
    std::int32_t tipo = c.tipo;
    memo_montagna(state, c.inizio, c.fine, tipo);
    EXPECT_EQ(tipo, c.effective);
    const std::int64_t first = round_half_even(c.inizio, 50);
    if (c.inizio < c.fine) {
      EXPECT_EQ(cell(first).terrain, c.effective);
      EXPECT_EQ(cell(first + 3).kind, c.markers ? k_kind_mountain_marker : k_kind_empty);
    }
  }
  EXPECT_EQ(cell(140).terrain, 0);  // the reversed span 7000..6000 wrote nothing
  EXPECT_EQ(state.mountains.count, 6);
  EXPECT_EQ(state.mountains.previous_end, 7000);
}

// ---------------------------------------------------------- outside the grid

TEST_F(StoreTest, ItemsOutsideTheGridAreRefusedWithCodeFifteen) {
  make_grid(200);  // cells 0 .. 200
  const std::vector<TrackCell> empty(201);
  struct Case {
    const char* what;
    void (*store)(BuildState&);
  };
  const Case cases[] = {
      {"signal before the start",
       [](BuildState& s) {
         std::int32_t t = 0;
         memo_segnale(s, -100, 2, 4, 1, 0, 0, 1, 3, 1, 0, t);
       }},
      {"signal beyond the end",
       [](BuildState& s) {
         std::int32_t t = 0;
         memo_segnale(s, 10000, 2, 4, 1, 0, 0, 1, 3, 1, 0, t);  // cell 201
       }},
      {"board beyond the end",
       [](BuildState& s) { memo_indicatori_v_max(s, 10000, 1, 1, 1, 1, 1, 1, 1, 1); }},
      {"board before the start",
       [](BuildState& s) { memo_indicatori_v_max(s, -76, 1, 1, 1, 1, 1, 1, 1, 1); }},
      {"slowdown whose end lies beyond the grid",
       [](BuildState& s) { memo_rallentamento(s, 9000, 60, 2000, 0, 1, 60); }},
      {"slowdown before the start",
       [](BuildState& s) { memo_rallentamento(s, -100, 60, 0, 0, 1, 60); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.build_error = 0;
    state.trace.conflict_cell = 7;
    c.store(state);
    EXPECT_EQ(state.build_error, 15);
    EXPECT_EQ(state.trace.conflict_cell, -1);
    EXPECT_TRUE(std::equal(empty.begin(), empty.end(), state.track_grid.cells().begin()));
  }
}

TEST_F(StoreTest, ApproachCellsAndSpansAreClippedToTheGrid) {
  make_grid(200);
  signal_at(100);  // cell 3: approach cells 1, -1, -3, -5
  EXPECT_EQ(state.build_error, 0);
  EXPECT_EQ(cell(3).kind, k_kind_signal);
  EXPECT_EQ(cell(1).approach, 71);
  EXPECT_EQ(cell(0).approach, 0);

  // Cells -4 .. 5: the span's 4th cell is -1 (outside), its 8th is 3 (the signal's).
  std::int32_t tipo = 11;
  memo_montagna(state, -200, 300, tipo);
  for (std::int64_t i = 0; i <= 5; ++i) {
    EXPECT_EQ(cell(i).terrain, 1) << "cell " << i;
  }
  EXPECT_EQ(cell(6).terrain, 0);
  EXPECT_EQ(cells_of_kind(k_kind_mountain_marker), std::vector<std::int64_t>{});

  // Cells 190 .. 399: written up to cell 200, markers on 193, 197.
  tipo = 12;
  memo_montagna(state, 9500, 20000, tipo);
  EXPECT_EQ(cell(189).terrain, 0);
  EXPECT_EQ(cell(200).terrain, 2);
  EXPECT_EQ(cells_of_kind(k_kind_mountain_marker), (std::vector<std::int64_t>{193, 197}));
  EXPECT_EQ(state.build_error, 0);
}

}  // namespace
}  // namespace scenario
