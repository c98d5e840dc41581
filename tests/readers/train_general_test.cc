/*
 * Checks the train phase's general records and its speed and adhesion points, along with how it
 * scans fields: section headers, dash fields, a missing "[generale]" header and unreadable values.
 * Each case starts from a fresh TrainRun with a grid of cells 0 to U. Each point's value holds
 * from its cell up to the next point's cell, and the end sequence continues the last value up to U
 * - 3, leaving U - 2 to U at 0. speed_cell and adhesion_cell in the reader context track how far
 * each fill has got.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "readers/field_reader.h"
#include "readers/train_fixture.h"

namespace scenario::testing {
namespace {

TEST(TrainGeneral, GeneralValuesGoToSlots84And86) {
  TrainRun run;
  // The train phase alone never reads the line source, so the length is preset here to show that
  // the train records leave it in place.
  run.slot(k_general_slot).num_2 = 241000;  // the line length, from the line source
  run.read_records({"numero vetture,    12", "percentuale massa frenata,    135", "sabbia,    60",
                    "orologio,    14              2             45 ", "numero vetture,    11"});
  const ScenarioEntry& general = run.slot(k_general_slot);
  EXPECT_EQ(general.num_1, 135);
  EXPECT_EQ(general.num_2, 241000);
  EXPECT_EQ(general.num_3, 11);  // a repeated record overwrites the earlier value
  const ScenarioEntry& train = run.slot(k_train_identity_slot);
  EXPECT_EQ(train.word_1, 60);
  EXPECT_EQ(train.word_3, 14);
  EXPECT_EQ(train.word_4, 2);
  EXPECT_EQ(train.word_5, 45);
  EXPECT_EQ(run.state.build_error, 0);
  EXPECT_FALSE(run.source_left());
}

// The keyword tests are not exclusive: each handler whose keyword the field holds reads its own
// values, in the fixed order of the tests.
TEST(TrainGeneral, AFieldWithTwoKeywordsRunsBothHandlers) {
  TrainRun run;
  // Each field is checked against every keyword test in turn. "numero vetture" takes 12 before
  // "sabbia" takes 60, and "velocita" takes 0, 100 before "aderenza" takes 0, 90.
  run.read_records({"sabbia e numero vetture, 12, 60", "aderenza velocita, 0, 100, 0, 90"});
  EXPECT_EQ(run.slot(k_general_slot).num_3, 12);
  EXPECT_EQ(run.slot(k_train_identity_slot).word_1, 60);
  run.expect_speeds(0, k_upper - 3, 20);
  run.expect_adhesions(0, k_upper - 3, 90);
}

// An inclusive run of cells that share one expected value.
struct Range {
  std::int64_t first;
  std::int64_t last;
  int value;
};

TEST(TrainGeneral, SpeedLimitsHoldFromTheirCellToTheNextPoint) {
  struct Case {
    const char* name;
    std::vector<std::string> records;
    std::vector<Range> speeds;
  };
  const std::int64_t u = k_upper;
  // Speeds are stored as km/h / 5 rounded: 115 gives 23, 170 gives 34, 1277 (255.4) gives 255 and
  // -2 (-0.4) gives 0. A repeated position writes its own cell once before the next value takes
  // over. A last point at U x 50 - 100, which is cell U - 2, still writes that cell.
  const Case cases[] = {
      {"two points",
       {"velocita,       0,   115", "velocita,    2950,   170"},
       {{0, 58, 23}, {59, u - 3, 34}, {u - 2, u, 0}}},
      {"125 m rounds down to cell 2",
       {"velocita,0,100", "velocita,125,50"},
       {{0, 1, 20}, {2, u - 3, 10}}},
      {"175 m rounds up to cell 4",
       {"velocita,0,100", "velocita,175,50"},
       {{0, 3, 20}, {4, u - 3, 10}}},
      {"the same position twice still writes one cell",
       {"velocita,0,100", "velocita,500,50", "velocita,500,60"},
       {{0, 9, 20}, {10, 10, 10}, {11, u - 3, 12}}},
      {"cells before a first point further on get 0",
       {"velocita,1000,100"},
       {{0, 19, 0}, {20, u - 3, 20}}},
      {"the highest and lowest speeds that fit",
       {"velocita,0,1277", "velocita,100,-2"},
       {{0, 1, 255}, {2, u - 3, 0}}},
      // A fill already at U - 2 when the source ends still writes that one cell.
      {"a last point just inside the grid",
       {"velocita,0,100", "velocita," + std::to_string(u * 50 - 100) + ",50"},
       {{0, u - 3, 20}, {u - 2, u - 2, 10}, {u - 1, u, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrainRun run;
    run.read_records(c.records);
    EXPECT_EQ(run.state.build_error, 0);
    for (const Range& r : c.speeds) {
      run.expect_speeds(r.first, r.last, r.value);
    }
  }
}

TEST(TrainGeneral, AdhesionKeepsItsLowByte) {
  TrainRun run;
  run.read_records({"aderenza,   0,    80", "aderenza,   1000,    356"});
  run.expect_adhesions(0, 19, 80);
  // The stored adhesion is 356 - 256 = 100.
  run.expect_adhesions(20, k_upper - 3, 100);  // 356 keeps its low 8 bits
  run.expect_adhesions(k_upper - 2, k_upper, 0);
}

// Points repeated near the end carry the adhesion fill one cell further each; past U nothing is
// written but the reading goes on.
TEST(TrainGeneral, AdhesionFillPastTheGridIsSkipped) {
  TrainRun run;
  // Each repeat of the point at cell U - 2 carries the adhesion fill one cell further, leaving
  // adhesion_cell at U + 3. Writes past U are skipped without raising a code, and the trailing
  // count is still read.
  const std::string last = "aderenza, " + std::to_string(k_upper * 50 - 100) + ", 7";
  run.read_records({"aderenza, 0, 5", last, last, last, last, last, "numero vetture, 3"});
  EXPECT_EQ(run.state.build_error, 0);
  run.expect_adhesions(0, k_upper - 3, 5);
  run.expect_adhesions(k_upper - 2, k_upper, 7);
  EXPECT_EQ(run.context.adhesion_cell, k_upper + 3);
  EXPECT_EQ(run.slot(k_general_slot).num_3, 3);
}

TEST(TrainGeneral, SectionHeadersAndTheLastFieldTriggerNothing) {
  TrainRun run;
  // Section headers carry no keyword. The lone "sabbia" at the end is the last field, so it reads
  // nothing, and station_slot stays at 1.
  run.read_source({"[generale]", "[aderenze]", "[vel_limite]", "[stazioni]", "[rallentamenti]",
                   "[segnali]", "[codici]", "[fine]", "sabbia"});
  EXPECT_EQ(run.state.build_error, 0);
  EXPECT_EQ(run.slot(k_train_identity_slot).word_1, 0);
  EXPECT_EQ(run.context.station_slot, 1);
  EXPECT_FALSE(run.source_left());
}

TEST(TrainGeneral, DashFieldsBeforeAKeywordArePassedOver) {
  struct Case {
    const char* name;
    std::vector<std::string> records;
    std::int32_t cars;
  };
  // Up to two dash fields in a row are passed over without testing them. A third field, here "-c
  // vetture", is tested and takes the next field, 8, as the count.
  const Case cases[] = {
      {"one dash field", {"-----", "numero vetture, 12"}, 12},
      {"a dash field holding a keyword is replaced", {"- vetture -", "numero vetture, 3"}, 3},
      {"two dash fields", {"-a, -b", "numero vetture, 5"}, 5},
      {"a third dash field is tested", {"-a, -b, -c vetture", "8"}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrainRun run;
    run.read_records(c.records);
    EXPECT_EQ(run.slot(k_general_slot).num_3, c.cars);
    EXPECT_EQ(run.state.build_error, 0);
  }
}

TEST(TrainGeneral, WithoutAGeneralHeaderNothingIsReadButTheFillsRun) {
  // The first source has no header at all, and in the second the header is the last field, so
  // nothing after it is read. In the third source the upper-case header opens the reading, so
  // "sabbia" is read, but the count before the header is not.
  const std::vector<std::vector<std::string>> sources = {
      {"numero vetture, 12", "velocita, 0, 100", "[fine]"},
      {"numero vetture, 12", "velocita, 0, 100", "[generale]"},  // the last field counts as none
      {"numero vetture, 12", "[GENERALE]", "sabbia, 60", "[fine]"},
  };
  for (std::size_t i = 0; i < std::size(sources); ++i) {
    SCOPED_TRACE(i);
    TrainRun run;
    run.read_source(sources[i]);
    EXPECT_EQ(run.state.build_error, 0);
    EXPECT_EQ(run.slot(k_general_slot).num_3, 0);  // fields before the header are passed over
    EXPECT_EQ(run.slot(k_train_identity_slot).word_1, i == 2 ? 60 : 0);
    // Both fills still run to U - 2, but with no point read they write 0 everywhere.
    EXPECT_EQ(run.context.speed_cell, k_upper - 2);
    EXPECT_EQ(run.context.adhesion_cell, k_upper - 2);
    run.expect_speeds(0, k_upper, 0);
    EXPECT_FALSE(run.source_left());
  }
}

TEST(TrainGeneral, APointTooCloseToTheGridEndStopsTheReading) {
  // far is 4960 x 50 - 99 = 247901, less than 100 m from the grid's last metre.
  const std::int32_t far = k_upper * 50 - 99;
  for (const char* keyword : {"velocita", "aderenza"}) {
    SCOPED_TRACE(keyword);
    TrainRun run;
    run.read_records(
        {"velocita, 0, 100", "aderenza, 0, 90", "velocita, 1000, 50", "aderenza, 1000, 40",
         std::string(keyword) + ", " + std::to_string(far) + ", 60", "numero vetture, 3"});
    EXPECT_EQ(run.state.build_error, 15);
    EXPECT_EQ(run.state.build_error_position, far);
    // The reading stops at the point that is too close, so the trailing count is never read.
    EXPECT_EQ(run.slot(k_general_slot).num_3, 0);  // records after it are not read
    EXPECT_FALSE(run.source_left());
    // The end sequence still fills up to U - 3 with the values in force.
    run.expect_speeds(0, 19, 20);
    // The values in force are those from the 1000 m points: 50 km/h stored as 10, and adhesion 40.
    run.expect_speeds(20, k_upper - 3, 10);
    run.expect_adhesions(20, k_upper - 3, 40);
    run.expect_speeds(k_upper - 2, k_upper, 0);
  }
}

// These checks run after the fills, so the code follows them: 125 in slot 82 and -75 in slot 83
// are not multiples of 50, and code 2 is given in both cases.
TEST(TrainGeneral, ProgressivesOffTheRasterGiveCode2AfterTheFills) {
  {
    TrainRun run;
    run.slot(82).num_2 = 125;
    run.read_records({"velocita, 0, 100", "velocita, " + std::to_string(k_upper * 50) + ", 50"});
    EXPECT_EQ(run.state.build_error, 2);  // replaces the 15 of the speed point
    EXPECT_EQ(run.state.build_error_position, k_upper * 50);
    run.expect_speeds(0, k_upper - 3, 20);
  }
  {
    TrainRun run;
    run.slot(83).num_1 = -75;
    // Even with a clean source, the off-raster value in slot 83 gives code 2 after the trailing
    // count has been stored.
    run.read_records({"numero vetture, 4"});
    EXPECT_EQ(run.state.build_error, 2);
    EXPECT_EQ(run.slot(k_general_slot).num_3, 4);
    EXPECT_FALSE(run.source_left());
  }
}

// Each of these takes the failure path of the source reader, which turns the exception into
// code 25 and deletes the sources.
TEST(TrainGeneral, UnreadableValuesFailTheReading) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a 16-bit value above 32767", {"[generale]", "sabbia, 32768", "[fine]"}},
      {"a speed of 1278 km/h", {"[generale]", "velocita, 0, 1278", "velocita, 100, 50", "[fine]"}},
      {"a speed of -3 km/h, met by the end fill", {"[generale]", "velocita, 0, -3", "[fine]"}},
      {"a value that is not a number", {"[generale]", "numero vetture, dodici", "[fine]"}},
      {"the file ending inside a record", {"[generale]", "orologio, 14 2"}},
      {"an empty source", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrainRun run;
    EXPECT_ANY_THROW(run.read_source(c.lines));
  }
  TrainRun run;
  // read_train_source is called with no train source written in the folder.
  EXPECT_ANY_THROW(read_train_source(run.context));  // no train source at all
}

}  // namespace
}  // namespace scenario::testing
