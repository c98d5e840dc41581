/*
 * Checks how memo_rallentamento writes a slowdown into the track grid and how memo_montagna marks
 * mountain spans, reading cells back through the StoreTest helpers. In every slowdown case here
 * the warning board sits 24 cells before the start, and the approach cells before the board count
 * down to 1 at the board. A refused cell leaves a code in build_error and its index in
 * trace.conflict_cell. The mountain tests check the terrain range, a marker on every fourth cell,
 * and how tipo is rewritten, which depends on state.mountains carried from one call to the next.
 */
#include "model/store_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/rounding.h"
#include "model/store_fixture.h"

namespace scenario {
namespace {

// ---------------------------------------------------------------- slowdowns

TEST_F(StoreTest, SlowdownOfTheRun) {
  make_grid(4960);
  // Start 213950 with length 200 gives the start at cell 4280 and the end four cells on at 4284.
  // The board lands at 4256, and the approach cells 4252 to 4255 carry 4 down to 1 in both values.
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
  // Counting every non-empty cell proves nothing beyond these seven cells was written.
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
    // Each written cell also records, in the trace, the source place it came from.
    EXPECT_EQ(state.trace.cell_origin[static_cast<std::size_t>(e.cell)],
              (SourcePlace{SourceKind::train_source, 40}));
  }
}

TEST_F(StoreTest, SlowdownValuesAndTheDvSwitch) {
  // 40000 does not fit a signed 16-bit value, so only its low 16 bits are kept: 40000 - 65536 =
  // -25536, as the checks below expect.
  memo_rallentamento(state, 10000, 40000, 300, 7, 1, 0);  // S 201, E 207, W 177, P 176
  EXPECT_EQ(state.build_error, 0);
  for (std::int64_t i : {177, 201, 207}) {
    SCOPED_TRACE("cell " + std::to_string(i));
    EXPECT_EQ(cell(i).value_a, -25536);
    EXPECT_EQ(cell(i).value_b, 0);
  }
  // The 7 passed in reaches value_c of the start and the end only; the board keeps 0.
  EXPECT_EQ(cell(201).value_c, 7);
  EXPECT_EQ(cell(207).value_c, 7);
  EXPECT_EQ(cell(177).value_c, 0);
  // The approach cell next to the board holds 1, and the farthest, at 173, holds 4.
  EXPECT_EQ(cell(176).value_a, 1);
  EXPECT_EQ(cell(176).value_b, 0);
  EXPECT_EQ(cell(173).value_a, 4);
}

TEST_F(StoreTest, ShortSlowdownEndsAsAStart) {
  // With a length of 10 there is no separate end cell: the single start cell carries 5 and value_c
  // 2, and no approach cells appear.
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
  // Near the line's start (x = 1500) neither board nor approach is written, yet the code stays 0.
  // In the x = 3475 case the approach is refused with code 20, but the board stays.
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
    // Clearing the code makes each case's expected code its own, not one left over from the case
    // before.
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
  // Here the approach is refused with code 20, but the board, start and end are still written with
  // their values, and the 3 reaches the start's value_c.
  memo_rallentamento(state, 3475, 60, 200, 3, 1, 60);
  EXPECT_EQ(state.build_error, 20);
  // The conflict cell is the board's own cell, 46.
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
  // With start 7300 the board is at 123 and the signal at 120 lies where the approach would go.
  // The approach is refused with the signal's cell as the conflict, and the board is kept.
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
  // The blocker falls in turn on the board (17), the start (18) and the end (19), and the conflict
  // cell is the one hit.
  const Case cases[] = {{8800, 17, 177}, {10000, 18, 201}, {10300, 19, 207}};
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    make_grid(600);
    state.build_error = 0;
    signal_at(c.blocker);
    // The copy taken before the call shows that a refusal leaves every cell exactly as it was.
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
  // Span 24350..26350 covers cells 487 to 526: 24350 / 50 = 487, and 26350 / 50 = 527 is left out.
  // Markers go on every fourth cell from 490, the first cell plus 3.
  memo_montagna(state, 24350, 26350, tipo);
  // tipo is read and written back; the 11 given here returns as 1.
  EXPECT_EQ(tipo, 1);
  EXPECT_EQ(cell(486).terrain, 0);
  EXPECT_EQ(cell(527).terrain, 0);
  for (std::int64_t i = 487; i <= 526; ++i) {
    EXPECT_EQ(cell(i).terrain, 1) << "cell " << i;
  }
  std::vector<std::int64_t> markers;
  for (std::int64_t i = 490; i <= 526; i += 4) {
    // Cell 498 already holds the speed board, so that marker is skipped and the board is kept.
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
  // The grid and state.mountains carry over from case to case, so each span is judged against the
  // end of the one before it.
  make_grid(400);
  for (const Case& c : cases) {
    SCOPED_TRACE("span " + std::to_string(c.inizio) + ".." + std::to_string(c.fine));
    std::int32_t tipo = c.tipo;
    memo_montagna(state, c.inizio, c.fine, tipo);
    EXPECT_EQ(tipo, c.effective);
    // The first cell is the start divided by 50 and rounded, e.g. 2150 / 50 = 43.
    const std::int64_t first = round_half_even(c.inizio, 50);
    if (c.inizio < c.fine) {
      EXPECT_EQ(cell(first).terrain, c.effective);
      EXPECT_EQ(cell(first + 3).kind, c.markers ? k_kind_mountain_marker : k_kind_empty);
    }
  }
  // 7000 / 50 = 140 is the end of the last span, which is left out, so nothing else reaches it.
  EXPECT_EQ(cell(140).terrain, 0);  // the reversed span 7000..6000 wrote nothing
  // The count includes the reversed span, and previous_end is the last span's end.
  EXPECT_EQ(state.mountains.count, 6);
  EXPECT_EQ(state.mountains.previous_end, 7000);
}

}  // namespace
}  // namespace scenario
