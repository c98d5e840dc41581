#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "readers/line_source_fixture.h"

namespace scenario {
namespace {

using testing::line_with;
using testing::ReaderRun;

/// Expects `gradient` in every cell from `first` to `last`.
void expect_gradients(const ReaderRun& run, std::int64_t first, std::int64_t last,
                      std::uint8_t gradient) {
  for (std::int64_t i = first; i <= last; ++i) {
    if (run.cell(i).gradient != gradient) {
      ADD_FAILURE() << "cell " << i << " has gradient " << int{run.cell(i).gradient}
                    << ", expected " << int{gradient};
      return;
    }
  }
}

TEST(LineRecords, GradientsHoldFromTheirCellToTheNextRecord) {
  ReaderRun run(0);
  run.run(line_with(
      {"[pendenze]", "pendenza,  6000,   0", "pendenza,  8000,   6", "pendenza,  23800,   0"}));
  ASSERT_EQ(run.state.build_error, 0);
  expect_gradients(run, 0, 159, 100);
  expect_gradients(run, 160, 475, 106);
  // The last gradient holds up to cell U - 3; the last three cells keep 0.
  expect_gradients(run, 476, 4957, 100);
  expect_gradients(run, 4958, 4960, 0);
}

TEST(LineRecords, GradientIsStoredAsItsLowEightBits) {
  struct Case {
    const char* value;
    std::uint8_t stored;
  };
  const Case cases[] = {{"-11", 89}, {"-100", 0}, {"155", 255}, {"-101", 255}, {"156", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ReaderRun run(0);
    run.run(line_with({std::string("pendenza, 100, ") + c.value}, 1000));
    ASSERT_EQ(run.state.build_error, 0);
    expect_gradients(run, 0, 1, 100);
    expect_gradients(run, 2, 157, c.stored);
  }
}

// Every record whose cell lies above 0 writes at least one cell and moves the running cell on,
// whatever order the records come in.
TEST(LineRecords, GradientsOutOfOrderEachWriteOneCell) {
  struct Case {
    const char* name;
    std::vector<std::string> records;
    std::vector<std::pair<std::int64_t, std::uint8_t>> cells;
  };
  const Case cases[] = {
      {"backwards",
       {"pendenza, 5000, 1", "pendenza, 1000, 2"},
       {{99, 100}, {100, 101}, {101, 102}}},
      {"same cell", {"pendenza, 1000, 1", "pendenza, 1000, 2"}, {{19, 100}, {20, 101}, {21, 102}}},
      {"at or before the line's start", {"pendenza, 0, 3", "pendenza, -500, 5"}, {{0, 105}}},
      // Cells past the grid's end are skipped; the running cell still advances.
      {"past the grid's end",
       {"pendenza, 7900, 1", "pendenza, 7900, 2", "pendenza, 7900, 3", "pendenza, 7900, 4",
        "pendenza, 7900, 5", "pendenza, 7900, 6"},
       {{157, 100}, {158, 101}, {159, 102}, {160, 103}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderRun run(0);
    run.run(line_with(c.records, 1000));
    ASSERT_EQ(run.state.build_error, 0);
    for (const auto& [index, gradient] : c.cells) {
      EXPECT_EQ(run.cell(index).gradient, gradient) << "cell " << index;
    }
  }
}

// With U = 4960, 247900 is the last position a record may have: 50 x U = 247900 + 100.
TEST(LineRecords, PositionCheckEndsTheLineReadingWithCode15) {
  ReaderRun accepted(0);
  accepted.run(line_with({"cartello_indicatore,  247900,   (Km 1)"}));
  EXPECT_EQ(accepted.state.build_error, 0);
  EXPECT_EQ(accepted.cell(4959).kind, k_kind_location_board);

  struct Case {
    const char* record;
    std::int32_t position;
  };
  const Case refused[] = {{"pendenza, 247901, 5", 247901},
                          {"curvad4, 247901, 10", 247901},
                          {"montagna, 247901, 248000, 11", 247901},
                          {"indicatori_vmax, 247901, 60, 60, 60, 0, 60, 60, 60, 0", 247901},
                          {"cartello_indicatore, 247901, (Km 1)", 247901},
                          // Point items whose cell would lie before cell 0.
                          {"cartello_indicatore, -76, (Km 0)", -76},
                          {"indicatori_vmax, -100, 60, 60, 60, 0, 60, 60, 60, 0", -100}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.record);
    ReaderRun run;
    run.run(line_with({"pendenza, 1000, 2", c.record, "cartello_indicatore, 5000, (Km 2)"}));
    EXPECT_EQ(run.state.build_error, 15);
    EXPECT_EQ(run.state.build_error_position, c.position);
    EXPECT_FALSE(run.line_source_left());
    EXPECT_FALSE(run.train_source_left());  // the train source was read all the same
    // The refused record and the ones after it were not applied; the fills ran in full.
    EXPECT_EQ(run.cell(101).kind, k_kind_empty);
    expect_gradients(run, 20, 4957, 102);
    EXPECT_EQ(run.cell(4958).gradient, 0);
    EXPECT_EQ(run.written_plan().tag(1, 247998), ProfileTag::real);
  }
}

TEST(LineRecords, LocationBoardsTakeSlotsFromEightyDownward) {
  ReaderRun run;
  run.run(line_with({"[indicazioni]", "cartello_indicatore,  97500,   (Km 208+500)",
                     "cartello_indicatore,  212400,   (Km 323+402)",
                     "Cartello Indicatore, 300, third"}));
  ASSERT_EQ(run.state.build_error, 0);
  EXPECT_EQ(run.cell(1951).kind, k_kind_location_board);
  EXPECT_EQ(run.cell(1951).value_a, 80);
  EXPECT_EQ(run.cell(4249).kind, k_kind_location_board);
  EXPECT_EQ(run.cell(4249).value_a, 79);
  EXPECT_EQ(run.slot(80).text, "(Km 208+500)");
  EXPECT_EQ(run.slot(79).text, "(Km 323+402)");
  // The next board slot was 78.
  EXPECT_EQ(run.cell(7).value_a, 78);
  EXPECT_EQ(run.slot(78).text, "third");
}

// The 1 is added before rounding: 25 and 75 land in cell 2, 125 in cell 4.
// A field that names several records reads the arguments of each in turn, in a fixed order.
TEST(LineRecords, RecordTestsAreNotExclusive) {
  ReaderRun run(0);
  run.run(line_with({"cartello_indicatore pendenza, 6000, 5, 97500, (Km 1)"}));
  ASSERT_EQ(run.state.build_error, 0);
  EXPECT_EQ(run.cell(119).gradient, 100);
  EXPECT_EQ(run.cell(120).gradient, 105);
  EXPECT_EQ(run.cell(1951).kind, k_kind_location_board);
  EXPECT_EQ(run.slot(80).text, "(Km 1)");
}

TEST(LineRecords, LocationBoardCellRoundsHalvesToEven) {
  struct Case {
    const char* position;
    std::int64_t cell;
  };
  const Case cases[] = {{"25", 2}, {"75", 2}, {"125", 4}, {"-75", 0}, {"0", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ReaderRun run(0);
    run.run(line_with({std::string("cartello_indicatore, ") + c.position + ", (Km 0)"}, 1000));
    ASSERT_EQ(run.state.build_error, 0);
    EXPECT_EQ(run.cell(c.cell).kind, k_kind_location_board);
  }
}

TEST(LineRecords, LocationBoardMayReplaceOnlyAMountainMarker) {
  // Span cells 487 to 526; markers on every fourth cell from 490.
  ReaderRun accepted(0);
  accepted.run(line_with({"montagna,   24350,  26350,  11", "cartello_indicatore, 24450, (Km 1)"}));
  ASSERT_EQ(accepted.state.build_error, 0);
  EXPECT_EQ(accepted.cell(490).kind, k_kind_location_board);
  EXPECT_EQ(accepted.cell(490).terrain, 1);
  EXPECT_EQ(accepted.cell(494).kind, k_kind_mountain_marker);

  struct Case {
    const char* name;
    std::vector<std::string> records;
    std::int32_t code;
    std::int32_t position;
  };
  const Case cases[] = {
      {"on a location board",
       {"cartello_indicatore, 25, (Km 1)", "cartello_indicatore, 75, (Km 2)"},
       6,
       75},
      {"on a speed-indicator board",
       {"indicatori_vmax,  2950,  140,  160,  170,  0,  140,  160,  170,  0",
        "cartello_indicatore, 2950, (Km 1)"},
       6,
       2950},
      {"speed board on a location board",
       {"cartello_indicatore, 2950, (Km 1)",
        "indicatori_vmax,  2950,  140,  160,  170,  0,  140,  160,  170,  0"},
       21,
       2950},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderRun run;
    run.run(line_with(c.records));
    EXPECT_EQ(run.state.build_error, c.code);
    EXPECT_EQ(run.state.build_error_position, c.position);
    EXPECT_FALSE(run.line_source_left());
    EXPECT_TRUE(run.train_source_left());
    // The run ended before the fills.
    EXPECT_EQ(run.cell(0).gradient, 0);
    EXPECT_EQ(run.written_plan().tag(0, 2), ProfileTag::empty);
  }
}

TEST(LineRecords, EightyFirstLocationBoardIsRefused) {
  std::vector<std::string> records;
  for (int i = 0; i < 81; ++i) {
    records.push_back("cartello_indicatore, " + std::to_string(1000 + 100 * i) + ", board " +
                      std::to_string(i + 1));
  }
  ReaderRun run(0);
  run.run(line_with(records));
  EXPECT_EQ(run.state.build_error, 10);
  EXPECT_EQ(run.state.build_error_position, 9000);
  EXPECT_EQ(run.slot(1).text, "board 80");
  EXPECT_EQ(run.cell(179).value_a, 1);
  EXPECT_EQ(run.cell(181).kind, k_kind_empty);
  EXPECT_EQ(run.slot(0).text, "");
  EXPECT_FALSE(run.line_source_left());
  EXPECT_TRUE(run.train_source_left());
}

// At most two fields with a dash in a row are passed over, so a keyword holding a dash is
// examined only as the third field of such a run.
TEST(LineRecords, DashFieldsArePassedOverTwoAtATime) {
  struct Case {
    int dashes;
    std::uint8_t gradient;
  };
  const Case cases[] = {{0, 100}, {1, 100}, {2, 105}, {3, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dashes);
    std::string record;
    for (int i = 0; i < c.dashes; ++i) {
      record += "-,";
    }
    record += "pendenza-x, 6000, 5";
    ReaderRun run(0);
    run.run(line_with({record}, 10000));
    ASSERT_EQ(run.state.build_error, 0);
    EXPECT_EQ(run.cell(200).gradient, c.gradient);
  }
}

// A record whose arguments run past the end of the file, or a board value that does not fit 16
// bits: both sources are deleted and the code is 25.
TEST(LineRecords, FailuresInTheGeometryPartTakeTheFailurePath) {
  const char* cases[] = {"pendenza, 6000", "cartello_indicatore, 2950",
                         "indicatori_vmax, 2950, 2000, 60, 60, 0, 60, 60, 60, 0"};
  for (const char* record : cases) {
    SCOPED_TRACE(record);
    std::vector<std::string> lines = testing::writers_general_section();
    lines.push_back("[curve]");
    lines.push_back(record);
    ReaderRun run;
    run.run(lines);
    EXPECT_EQ(run.state.build_error, 25);
    EXPECT_FALSE(run.line_source_left());
    EXPECT_FALSE(run.train_source_left());
  }
}

}  // namespace
}  // namespace scenario
