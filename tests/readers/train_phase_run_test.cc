/*
 * Checks that a reader run reads the train source after the line source and leaves its folder with
 * no entries. The train source is the cut-down sample below, written as CR LF lines. After
 * `run.run()` each test inspects the build error and its position, the slots and the cells. There
 * are three outcomes: a clean read, a line source that stops with code 15 while the train reading
 * still goes ahead, and train-source failures that all give code 25 and leave the position alone.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "readers/line_source_fixture.h"

namespace scenario::testing {
namespace {

/// A train source in the program's layout, cut down to a few records of each section.
std::vector<std::string> train_source_lines() {
  // The sections come in the program's order and end with "[fine]". The tests below look up cells
  // and slots filled from these records, so changing a position or a value here changes what they
  // expect.
  return {"[generale]",
          "numero vetture,    12",
          "percentuale massa frenata,    135",
          "sabbia,    60",
          "orologio,    14              2             45 ",
          "[aderenze]",
          "aderenza,   0,    100",
          "[vel_limite]",
          "velocita,       0,   115",
          "velocita,    2950,   170",
          "[stazioni]",
          "stazione,       0,  8,  500,  0, 0, 0,  1,1,0,  4,1,1,    1,  14, 3, 0, PARTENZA",
          "stazione,   92850,  2,  700,  0, 0, 0,  1,1,0,  4,1,1,   99,  14,55, 0, ANCONA",
          "[rallentamenti]",
          "rallentamento,  213950,    60,  200, 0,  1,  60",
          "[segnali]",
          "segnale,    7600,   2, 4, 1,  0, 0,    1,  3,1,0, 0",
          "[codici]",
          "[fine]"};
}

TEST(TrainPhaseRun, ReadsAfterTheLineSourceAndDeletesBoth) {
  ReaderRun run;
  run.write_line_source(crlf_lines(line_with({})));
  write_bytes(run.train_source(), crlf_lines(train_source_lines()));
  run.run();
  EXPECT_EQ(run.state.build_error, 0);
  // Slot field `num_3` receives the "numero vetture" value (12) of the general section.
  EXPECT_EQ(run.slot(k_general_slot).num_3, 12);
  EXPECT_EQ(run.slot(2).text, "ANCONA");
  // A slowdown start or signal at p metres lands in cell p/50 + 1: 213950 m gives 4279 + 1 = 4280,
  // and 7600 m gives 152 + 1 = 153. The compile tests use the same rule, where 14950 m is cell
  // 300.
  EXPECT_EQ(run.cell(4280).kind, k_kind_slowdown_start);
  EXPECT_EQ(run.cell(153).kind, k_kind_signal);
  EXPECT_EQ(run.cell(58).speed_limit, 23);
  EXPECT_EQ(run.cell(4957).speed_limit, 34);
  // Cell 4957 is the last one with a speed limit, and the next reads 0, so the limits stop there.
  EXPECT_EQ(run.cell(4958).speed_limit, 0);
  EXPECT_EQ(run.cell(4957).adhesion, 100);
  EXPECT_TRUE(folder_entries(run.folder.path()).empty());
}

// The line source ends early with code 15; the train source is read all the same, and its first
// slowdown is stored and then ends the reading with its position.
TEST(TrainPhaseRun, ALineSourceEndingWithCode15IsFollowedByTheTrainReading) {
  ReaderRun run;
  // These two gradient records are what make the line source end early with code 15.
  run.write_line_source(crlf_lines(line_with({"pendenza, 300000, 5", "pendenza, 1000, 3"})));
  write_bytes(run.train_source(), crlf_lines(train_source_lines()));
  run.run();
  EXPECT_EQ(run.state.build_error, 15);
  // The stored position is the train source's first slowdown (213950), not a position from the
  // line source: the first slowdown is stored and then ends the reading.
  EXPECT_EQ(run.state.build_error_position, 213950);
  EXPECT_EQ(run.slot(k_general_slot).num_3, 12);
  EXPECT_EQ(run.slot(2).text, "ANCONA");
  EXPECT_EQ(run.cell(4280).kind, k_kind_slowdown_start);
  EXPECT_EQ(run.cell(153).kind, k_kind_empty);  // the signal after it is not read
  EXPECT_EQ(run.cell(58).speed_limit, 23);
  EXPECT_EQ(run.cell(59).speed_limit, 0);  // no end sequence
  EXPECT_TRUE(folder_entries(run.folder.path()).empty());
}

TEST(TrainPhaseRun, FailuresInTheTrainSourceTakeTheFailurePath) {
  struct Case {
    const char* name;
    // The lines are written to the train source only when non-empty, so the first case runs with
    // the file absent.
    std::vector<std::string> train_lines;  // empty: no train source
  };
  const Case cases[] = {
      {"no train source", {}},
      {"a 16-bit value above 32767", {"[generale]", "orologio, 14 2 32768", "[fine]"}},
      {"a speed of 1278 km/h", {"[generale]", "velocita, 0, 1278", "[fine]"}},
      {"a byte above 255", {"[generale]", "stazione, 0, 8, 500, 256", "[fine]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderRun run;
    run.write_line_source(crlf_lines(line_with({})));
    if (!c.train_lines.empty()) {
      write_bytes(run.train_source(), crlf_lines(c.train_lines));
    }
    // The position is preset so that the check below proves the failure path leaves it unchanged.
    run.state.build_error_position = 4321;
    run.run();
    // Each kind of failure, from a missing file to an out-of-range number, gives the same code 25.
    EXPECT_EQ(run.state.build_error, 25);
    EXPECT_EQ(run.state.build_error_position, 4321);
    EXPECT_TRUE(folder_entries(run.folder.path()).empty());
  }
}

}  // namespace
}  // namespace scenario::testing
