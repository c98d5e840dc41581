/*
 * Drives the train phase alone, through TrainRun, with lineside records: speed markers
 * ("abbattimento"), signals ("segnale") and slowdowns ("rallentamento"). It checks the cells these
 * records mark, the error code and position, and how the reading ends. read_records frames the
 * records with "[generale]" and the closing sentinel. A trailing "numero vetture" record shows
 * whether the reading got past the item, because its value only reaches the general slot's num_3
 * if it does. Leading speed points show whether the end sequence ran: with it, the fill reaches U
 * - 3; without it, cells stay 0 from the last point on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "readers/train_fixture.h"

namespace scenario::testing {
namespace {

TEST(MarkerPoint, TakesCellRoundPOver50WithoutOffset) {
  struct Case {
    const char* record;
    std::int64_t cell;
    std::uint8_t kind_before;
    std::uint8_t kind;
    std::int16_t value_a;
  };
  // Cells are position / 50 with halves going to the even cell: 125 gives 2 and 175 gives 4, while
  // -25 gives 0. Only the low 16 bits of a value are kept: 70000 - 65536 = 4464. A value of 0 or
  // below writes a marker that leaves value_a alone, and a mountain marker already in the cell is
  // overwritten.
  const Case cases[] = {
      {"abbattimento, 100, 100", 2, k_kind_empty, k_kind_speed_marker, 100},
      {"abbattimento, 120000, 70000", 2400, k_kind_empty, k_kind_speed_marker, 4464},
      {"abbattimento, 125, 0", 2, k_kind_empty, k_kind_marker_no_value, 9},
      {"abbattimento, 175, -3", 4, k_kind_empty, k_kind_marker_no_value, 9},
      {"abbattimento, -25, 60", 0, k_kind_empty, k_kind_speed_marker, 60},
      {"abbattimento, 1000, 80", 20, k_kind_mountain_marker, k_kind_speed_marker, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    TrainRun run;
    // The cell is seeded with known contents so the test can see which fields the record writes
    // and which it leaves untouched, such as terrain staying 2.
    run.cell(c.cell).kind = c.kind_before;
    run.cell(c.cell).value_a = 9;  // left alone by a marker without value
    run.cell(c.cell).terrain = 2;
    run.read_records({c.record, "numero vetture, 3"});
    EXPECT_EQ(run.state.build_error, 0);
    EXPECT_EQ(run.cell(c.cell).kind, c.kind);
    EXPECT_EQ(run.cell(c.cell).value_a, c.value_a);
    EXPECT_EQ(run.cell(c.cell).terrain, 2);
    EXPECT_EQ(run.slot(k_general_slot).num_3, 3);
    EXPECT_EQ(run.state.trace.cell_origin[static_cast<std::size_t>(c.cell)].line, 2);
  }
}

TEST(MarkerPoint, OnAnOccupiedCellEndsTheReadingWithCode7) {
  TrainRun run;
  run.cell(2).kind = k_kind_signal;
  run.read_records(
      {"velocita, 0, 100", "velocita, 500, 50", "abbattimento, 100, 100", "numero vetture, 3"});
  EXPECT_EQ(run.state.build_error, 7);
  EXPECT_EQ(run.state.build_error_position, 100);
  EXPECT_EQ(run.state.trace.conflict_cell, 2);
  EXPECT_EQ(run.state.trace.error_place.line, 4);
  EXPECT_EQ(run.cell(2).kind, k_kind_signal);
  EXPECT_EQ(run.slot(k_general_slot).num_3, 0);
  EXPECT_FALSE(run.source_left());
  // No end sequence: the fills stop where the last speed point left them.
  run.expect_speeds(0, 9, 20);
  run.expect_speeds(10, k_upper, 0);
}

// Items whose cells would fall outside the grid end the reading as one too close to its end
// does: code 15 with the record's position, then the end sequence.
TEST(LinesideRecords, ItemsOutsideTheGridAreRefusedWithCode15) {
  // last_metre is 4960 x 50 = 248000. The cases put a signal, a slowdown or a marker near that end
  // or before metre 0, including a slowdown whose negative length reaches back past 0. In every
  // case the reported position is the record's own position.
  const std::int32_t last_metre = k_upper * 50;
  struct Case {
    std::string record;
    std::int32_t position;
  };
  const Case cases[] = {
      {"segnale, " + std::to_string(last_metre - 99) + ", 2,4,0,0,0,0,0,0,0,0", last_metre - 99},
      {"segnale, -76, 2,4,0,0,0,0,0,0,0,0", -76},
      {"rallentamento, " + std::to_string(last_metre - 99) + ", 60, 200, 0, 1, 60",
       last_metre - 99},
      {"rallentamento, " + std::to_string(last_metre - 500) + ", 60, 500, 0, 1, 60",
       last_metre - 500},
      {"rallentamento, -100, 60, 200, 0, 0, 60", -100},
      {"rallentamento, 5000, 60, -5200, 0, 0, 60", 5000},
      {"abbattimento, " + std::to_string(last_metre - 99) + ", 100", last_metre - 99},
      {"abbattimento, -100, 100", -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    TrainRun run;
    run.read_records({"velocita, 0, 100", c.record, "numero vetture, 3"});
    EXPECT_EQ(run.state.build_error, 15);
    EXPECT_EQ(run.state.build_error_position, c.position);
    EXPECT_EQ(run.slot(k_general_slot).num_3, 0);
    EXPECT_FALSE(run.source_left());
    // Speed 100 is stored as 20, and the fill reaching U - 3 shows that the end sequence ran.
    run.expect_speeds(0, k_upper - 3, 20);
    for (const TrackCell& cell : run.state.track_grid.cells()) {
      ASSERT_EQ(cell.kind, k_kind_empty);
    }
  }
}

// The slowdown at 213950 (cell 4279) starts at cell 4280 and ends 200 m later, at 4284. It has a
// warning board at 4256, and four approach cells before that board count down from 4 to 1. The
// signal at 7600 (cell 152) marks cell 153, and its approach value goes to cell 151.
TEST(LinesideRecords, SignalsAndSlowdownsGoToTheirStoreOperations) {
  TrainRun run;
  run.read_records({"rallentamento,  213950,    60,  200, 0,  1,  60",
                    "segnale,    7600,   2, 4, 1,  0, 0,    1,  3,1,0, 0"});
  EXPECT_EQ(run.state.build_error, 0);
  EXPECT_EQ(run.cell(4256).kind, k_kind_warning_board);
  EXPECT_EQ(run.cell(4280).kind, k_kind_slowdown_start);
  EXPECT_EQ(run.cell(4284).kind, k_kind_slowdown_end);
  for (std::int64_t c = 4252; c <= 4255; ++c) {
    EXPECT_EQ(run.cell(c).kind, k_kind_warning_approach);
    EXPECT_EQ(run.cell(c).value_a, 4256 - c);
  }
  EXPECT_EQ(run.cell(4280).value_a, 60);
  EXPECT_EQ(run.cell(4280).value_b, 60);
  EXPECT_EQ(run.cell(153).kind, k_kind_signal);
  EXPECT_EQ(run.cell(153).value_a, 43);
  EXPECT_EQ(run.cell(151).approach, 71);
  EXPECT_EQ(run.state.trace.cell_origin[4280].line, 2);
  EXPECT_EQ(run.state.trace.cell_origin[153].line, 3);
}

// A refused signal or slowdown ends the reading at once, without the end sequence.
TEST(LinesideRecords, ARefusalEndsTheReadingWithTheItemsPosition) {
  struct Case {
    const char* record;
    std::int64_t occupied;
    std::int32_t code;
    std::int32_t position;
  };
  // The occupied cell is the one the item would write. That is cell 41 for a signal at 2000 (2000
  // / 50 + 1), and for the slowdown at 3000 it is either the start cell 61 (code 18) or the end
  // cell 65 (code 19).
  const Case cases[] = {
      {"segnale, 2000, 2,4,0,0,0,0,0,0,0,0", 41, 16, 2000},
      {"rallentamento, 3000, 60, 200, 0, 1, 60", 61, 18, 3000},
      {"rallentamento, 3000, 60, 200, 0, 1, 60", 65, 19, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    TrainRun run;
    run.cell(c.occupied).kind = k_kind_speed_board;
    run.read_records({"velocita, 0, 100", "velocita, 5000, 50", c.record, "numero vetture, 3"});
    EXPECT_EQ(run.state.build_error, c.code);
    EXPECT_EQ(run.state.build_error_position, c.position);
    EXPECT_EQ(run.state.trace.error_place.line, 4);
    EXPECT_EQ(run.slot(k_general_slot).num_3, 0);
    EXPECT_FALSE(run.source_left());
    // The second speed point at 5000 m is cell 100. Because no end sequence runs, cells from 100
    // on keep 0.
    run.expect_speeds(0, 99, 20);
    run.expect_speeds(100, k_upper, 0);
  }
}

// A code left from the line source (its 15) ends the reading at the first signal or slowdown,
// after the item has been handed to its store operation.
TEST(LinesideRecords, AnEarlierCodeEndsTheReadingAtTheFirstSignalOrSlowdown) {
  for (const char* record : {"segnale,    7600,   2, 4, 1,  0, 0,    1,  3,1,0, 0",
                             "rallentamento,  7600,  60,  200, 0,  1,  60"}) {
    SCOPED_TRACE(record);
    TrainRun run;
    // The preset 15 stands for a code left by the line source. Its position is replaced with that
    // of the first signal or slowdown.
    run.state.build_error = 15;
    run.state.build_error_position = 241000;
    run.read_records({"velocita, 0, 100", "velocita, 1000, 50", "abbattimento, 2000, 100", record,
                      "numero vetture, 3"});
    EXPECT_EQ(run.state.build_error, 15);
    EXPECT_EQ(run.state.build_error_position, 7600);
    EXPECT_EQ(run.cell(40).kind, k_kind_speed_marker);  // records before it were read
    EXPECT_EQ(run.slot(k_general_slot).num_3, 0);
    EXPECT_FALSE(run.source_left());
    // The second speed point at 1000 m is cell 20. Cells from 20 on stay 0, which shows that the
    // end sequence did not run.
    run.expect_speeds(0, 19, 20);
    run.expect_speeds(20, k_upper, 0);  // no end sequence
  }
}

}  // namespace
}  // namespace scenario::testing
