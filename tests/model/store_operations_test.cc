/*
 * Tests the store operations that write items into the track grid: memo_segnale for signals with
 * their approach codes and opening delay, memo_indicatori_v_max for speed boards, memo_montagna
 * for terrain spans, and memo_rallentamento at the grid's edges. Through StoreTest each case
 * stores items at metre positions, which point_item_cell turns into cells, then checks the packed
 * cell fields, build_error and trace.conflict_cell. A refused item must leave the grid unchanged,
 * and an item may replace a mountain marker but not another item.
 */
#include "model/store_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/model_error.h"
#include "model/rounding.h"
#include "model/store_fixture.h"

namespace scenario {
namespace {

// ---------------------------------------------------------------- signals

TEST_F(StoreTest, SignalPacksItsValuesAndApproachCodes) {
  std::int32_t tempo = 0;
  // 7600 m is cell (7600 + 50) / 50 = 153. The approach codes (2 × 3 + 1) × 10 + 1 = 71 to 74 go
  // on every second cell before it, 151 down to 145, and nothing is written on the cells in
  // between or on 154.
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
  // With sx 2, the delay is stored in the cell's 8 bits (300 gives 44, -5 gives 251). For any sx,
  // a tempo from 1 to 100 is first raised to 101 and written back, while 0, negative values and
  // values above 100 stay as they are. Any other sx stores a delay of 0.
  const Case cases[] = {
      {0, 2, 0, 0},       {1, 2, 101, 101},   {40, 2, 101, 101}, {100, 2, 101, 101},
      {101, 2, 101, 101}, {113, 2, 113, 113}, {300, 2, 44, 300}, {-5, 2, 251, -5},
      {40, 1, 0, 101},    {113, 3, 0, 113},   {300, 0, 0, 300},
  };
  // Positions are 1000 m apart so each signal gets a cell of its own.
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
  // 1025 and 1075 m both round to cell 22 (21.5 and 22.5 both go to the even 22), so the second
  // signal is refused with code 16 and conflict_cell 22, while 1076 goes to 23.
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
  // The copy of the grid, taken after the board and the hand-set approach 9 on cell 151, shows
  // that the refused signal writes no approach code either. tempo 40, which an accepted sx 2
  // signal would raise to 101, must stay 40.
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
  // Approach codes are written whatever the cell holds: board cell 151 gets 71, and the hand-set
  // 83 on 149 becomes 72.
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
  // The span starts at cell 148 and puts a mountain marker on its 4th cell and every 4th after
  // (151, 155, 159). A signal at 7500 m (cell 151) and a board at 7900 m (cell 159) take those
  // cells, and the terrain value 1 stays.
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
  // 2950 m is cell 60. Each value packs two speeds as first × 20 + second / 5, so 140 and 140 give
  // 2800 + 28 = 2828; value_d packs the two stripe counts, 3 × 10 + 4 = 34 below.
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
  // value_a is 1638 × 20 plus vad / 5 rounded: 32760 + 7.4 fits, while 32760 + 7.6 rounds to 32768
  // and throws ModelError. -32760 − 8 = -32768 fits, and -8.6 rounds past it.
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
  // 20000 m is cell 401; the second value, 2000 × 20 = 40000, is the one that throws.
  EXPECT_EQ(cell(401).kind, k_kind_speed_board);
  EXPECT_EQ(cell(401).value_a, 2828);
  EXPECT_EQ(cell(401).value_b, 0);
  EXPECT_EQ(cell(401).value_d, 0);
}

TEST_F(StoreTest, BoardOnAnOccupiedCellIsRefused) {
  // Both items fall on cell 60, so the board is refused with code 21 and the signal's value 43
  // stays.
  signal_at(2950);
  board_at(2950);
  EXPECT_EQ(state.build_error, 21);
  EXPECT_EQ(state.trace.conflict_cell, 60);
  EXPECT_EQ(cell(60).kind, k_kind_signal);
  EXPECT_EQ(cell(60).value_a, 43);
}

// ---------------------------------------------------------- outside the grid

TEST_F(StoreTest, ItemsOutsideTheGridAreRefusedWithCodeFifteen) {
  // Every store that falls outside cells 0 to 200 must set code 15, turn conflict_cell from 7 to
  // -1 and write no cell, which is checked against 201 empty cells.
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
  // -76 m gives cell round(-26 / 50) = -1, and the 2000 m slowdown from 9000 m ends past cell 200,
  // so both are outside the grid.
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
  // Tipo 12 writes terrain 2 where 11 wrote 1; the markers stop at 197 because the next one, 201,
  // lies outside the grid.
  EXPECT_EQ(cell(200).terrain, 2);
  EXPECT_EQ(cells_of_kind(k_kind_mountain_marker), (std::vector<std::int64_t>{193, 197}));
  EXPECT_EQ(state.build_error, 0);
}

}  // namespace
}  // namespace scenario
