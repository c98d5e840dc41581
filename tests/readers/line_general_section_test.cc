/*
 * Drives the line source's general section through the ReaderRun fixture and checks what its
 * records leave behind: progressive entries in slots 81 to 83, the length in slot 84, backgrounds
 * in slot 85, signal repetition in slot 86, and the sizes of the track grid and line profile. The
 * grid's upper index and the profile's last metre both follow from the length, so several tests
 * pin them for chosen lengths. Refusals end the whole run with a code in build_error, and the exit
 * table also checks which source files remain afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "readers/line_source_fixture.h"

namespace scenario {
namespace {

using testing::line_with;
using testing::ReaderRun;
using testing::writers_general_section;

// Expected num_1, num_2 and num_3 of one slot, compared field by field in expect_triple.
struct Triple {
  std::int32_t num_1;
  std::int32_t num_2;
  std::int32_t num_3;
};

void expect_triple(const ScenarioEntry& entry, const Triple& expected) {
  EXPECT_EQ(entry.num_1, expected.num_1);
  EXPECT_EQ(entry.num_2, expected.num_2);
  EXPECT_EQ(entry.num_3, expected.num_3);
}

TEST(LineGeneralSection, WritersSectionFillsTheSlotsAndSizesGridAndPlan) {
  ReaderRun run;
  run.run(line_with({}));
  EXPECT_EQ(run.state.build_error, 0);
  // With no exit taken, neither source file is left once the run is over.
  EXPECT_FALSE(run.line_source_left());
  EXPECT_FALSE(run.train_source_left());
  // "uno" had the only second number: it moved to the top.
  expect_triple(run.slot(81), {0, 111000, 0});
  expect_triple(run.slot(82), {0, 0, 0});
  expect_triple(run.slot(83), {0, 0, 0});
  EXPECT_EQ(run.slot(84).num_2, 241000);
  EXPECT_EQ(run.slot(85).text, "Velmara_Ostrina2");
  expect_triple(run.slot(85), {1, 0, 0});
  EXPECT_EQ(run.slot(86).text, "TX 2761");
  expect_triple(run.slot(86), {0, 239000, 4});
  // The upper index is (length + 7000) / 50, here 248000 / 50 = 4960, and the last metre is length
  // + 7000.
  EXPECT_EQ(run.state.track_grid.upper(), 4960);
  EXPECT_EQ(run.state.line_profile.last_metre(), 248000);
}

TEST(LineGeneralSection, BackgroundsTwoAndThreeCrossOver) {
  ReaderRun run;
  run.run({"[generale]", "lunghezza percorso, 1000", "sfondo uno, 7", "sfondo due, 8",
           "sfondo tre, 9", "[curve]", "[fine]"});
  EXPECT_EQ(run.state.build_error, 0);
  // sfondo due lands in num_3 and sfondo tre in num_2, so the values 7, 8, 9 read back as 7, 9, 8.
  expect_triple(run.slot(85), {7, 9, 8});
}

TEST(LineGeneralSection, LetterCaseCountsExceptForHeaderAndLength) {
  ReaderRun run;
  // Only the header and the length keyword match in any letter case; the capitalised progressive,
  // background and repetition records are not recognised.
  run.run({"[GENERALE]", "LUNGHEZZA Percorso, 1000", "Progressiva chilometrica uno, 100, 200, 0",
           "progressiva chilometrica due, 50, 0, 0", "Sfondo uno, 5", "sfondo tre, 6",
           "Ripetizione segnali 4 codici, 50, 100", "[curve]", "[fine]"});
  EXPECT_EQ(run.state.build_error, 0);
  EXPECT_EQ(run.state.track_grid.upper(), 160);
  EXPECT_EQ(run.slot(84).num_2, 1000);
  // The capitalised progressive, background and repetition records were passed over.
  expect_triple(run.slot(81), {50, 0, 0});
  expect_triple(run.slot(82), {0, 0, 0});
  expect_triple(run.slot(83), {0, 0, 0});
  expect_triple(run.slot(85), {0, 6, 0});
  expect_triple(run.slot(86), {0, 0, 0});
}

TEST(LineGeneralSection, GridUpperIndexRoundsHalvesToEven) {
  struct Case {
    std::int32_t length;
    std::int32_t upper;
  };
  // 8025 / 50 = 160.5 goes down to the even 160, 8075 / 50 = 161.5 goes up to 162, and a million
  // metres give 1007000 / 50 = 20140.
  const Case cases[] = {{1025, 160}, {1075, 162}, {1000000, 20140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ReaderRun run;
    run.run(line_with({}, c.length));
    EXPECT_EQ(run.state.build_error, 0);
    EXPECT_EQ(run.state.track_grid.upper(), c.upper);
    EXPECT_EQ(run.state.line_profile.last_metre(), c.length + 7000);
  }
}

// A field that names several records reads the arguments of each in turn; a second length
// record starts the grid afresh.
TEST(LineGeneralSection, RecordTestsAreNotExclusive) {
  ReaderRun run;
  // uno takes 100, 50, 0 and due the next three, and the ordering then puts due's 200 on top. The
  // second length, 2000, gives upper (2000 + 7000) / 50 = 180 and last metre 9000.
  run.run({"[generale]", "lunghezza percorso, 1000", "progressiva uno due, 100, 50, 0, 200, 100, 0",
           "sfondo uno tre, 4, 5", "lunghezza percorso, 2000", "[curve]", "[fine]"});
  EXPECT_EQ(run.state.build_error, 0);
  expect_triple(run.slot(81), {200, 100, 0});
  expect_triple(run.slot(82), {100, 50, 0});
  expect_triple(run.slot(83), {0, 0, 0});
  expect_triple(run.slot(85), {4, 5, 0});
  EXPECT_EQ(run.state.track_grid.upper(), 180);
  EXPECT_EQ(run.state.line_profile.last_metre(), 9000);
}

TEST(LineGeneralSection, SignalRepetitionCodes) {
  struct Case {
    const char* record;
    Triple expected;
  };
  // Slot 86 holds start, end and the code count. An end of 0 leaves the count at 0, a keyword
  // naming both 4 and 9 takes 4, and a negative start is accepted.
  const Case cases[] = {{"ripetizione segnali 9 codici, 0, 0", {0, 0, 0}},
                        {"ripetizione segnali 9 codici, 50, 1000", {50, 1000, 9}},
                        {"ripetizione segnali 4 o 9 codici, -50, 1000", {-50, 1000, 4}},
                        {"ripetizione segnali 4 codici, 50, 0", {50, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    ReaderRun run;
    run.run({"[generale]", "lunghezza percorso, 1000", c.record, "[curve]", "[fine]"});
    EXPECT_EQ(run.state.build_error, 0);
    expect_triple(run.slot(86), c.expected);
  }
}

// Exits of the general section: each ends the whole run, so the train source stays, except on
// the failure path, which deletes both sources.
TEST(LineGeneralSection, ExitsEndTheRun) {
  struct Case {
    const char* name;
    bool write_line;
    std::string line_bytes;
    std::int32_t code;
    bool line_left;
    bool train_left;
  };
  using testing::crlf_lines;
  // Codes: 101 for no line source, 102 for no header, 1 for a length over a million, 3 or 4 for a
  // repetition start or end that is not a multiple of 50, 5 for a repetition naming neither 4 nor
  // 9, and 25 for the failure path.
  const Case cases[] = {
      {"no line source", false, "", 101, false, true},
      {"no header", true, crlf_lines({"lunghezza percorso, 1000", "[curve]", "[fine]"}), 102, false,
       true},
      {"header is the last field", true, crlf_lines({"x, [generale]"}), 102, false, true},
      {"length above 1,000,000", true,
       crlf_lines({"[generale]", "lunghezza percorso, 1000001", "[curve]", "[fine]"}), 1, false,
       true},
      {"repetition start off the raster", true,
       crlf_lines({"[generale]", "lunghezza percorso, 1000",
                   "ripetizione segnali 4 codici, 25, 1000", "[curve]"}),
       3, false, true},
      {"repetition end off the raster", true,
       crlf_lines({"[generale]", "lunghezza percorso, 1000",
                   "ripetizione segnali 4 codici, 0, 1010", "[curve]"}),
       4, false, true},
      {"repetition without 4 or 9", true,
       crlf_lines({"[generale]", "lunghezza percorso, 1000", "ripetizione segnali codici, 0, 1000",
                   "[curve]"}),
       5, false, true},
      {"empty line source", true, "", 25, false, false},
      {"last two fields are dash fields", true,
       crlf_lines({"[generale]", "lunghezza percorso, 1000", "---", "---"}), 25, false, false},
      {"record cut short by the end", true,
       crlf_lines({"[generale]", "lunghezza percorso, 1000", "progressiva chilometrica uno, 0, 5"}),
       25, false, false},
      {"no length record", true, crlf_lines({"[generale]", "sfondo uno, 1", "[curve]", "[fine]"}),
       25, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderRun run;
    // The preset position has to survive, because none of these exits writes build_error_position.
    run.state.build_error_position = 777;
    // A minimal train source is written so the test can see whether the exit deleted it.
    testing::write_bytes(run.train_source(), testing::crlf_lines({"[generale]", "[fine]"}));
    if (c.write_line) {
      run.write_line_source(c.line_bytes);
    }
    run.run();
    EXPECT_EQ(run.state.build_error, c.code);
    EXPECT_EQ(run.state.build_error_position, 777);
    EXPECT_EQ(run.line_source_left(), c.line_left);
    EXPECT_EQ(run.train_source_left(), c.train_left);
  }
}

TEST(LineGeneralSection, LengthOfAMillionMetresIsAccepted) {
  ReaderRun run(0);
  run.run(line_with({}, 1000000));
  EXPECT_EQ(run.state.build_error, 0);
  EXPECT_EQ(run.state.track_grid.upper(), 20140);
  ReaderRun refused(0);
  refused.run(line_with({}, 1000001));
  EXPECT_EQ(refused.state.build_error, 1);
  // The refused length is still stored in slot 84, but no grid is created.
  EXPECT_EQ(refused.slot(84).num_2, 1000001);
  EXPECT_FALSE(refused.state.track_grid.exists());
}

// Up to ten fields with a dash in a row are passed over, so a keyword holding a dash is examined
// only as the eleventh field of such a run.
TEST(LineGeneralSection, DashFieldsArePassedOverTenAtATime) {
  struct Case {
    int dashes;
    std::int32_t background;
  };
  // With 10 dash fields, sfondo-uno is the eleventh and is read. With 9 it is the tenth and is
  // passed over. With 11, the eleventh is itself a dash field, and sfondo-uno then opens a new
  // run.
  const Case cases[] = {{0, 0}, {1, 0}, {9, 0}, {10, 7}, {11, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dashes);
    std::string record;
    for (int i = 0; i < c.dashes; ++i) {
      record += "-- x --,";
    }
    record += "sfondo-uno, 7";
    ReaderRun run;
    run.run({"[generale]", "lunghezza percorso, 1000", record, "[curve]", "[fine]"});
    EXPECT_EQ(run.state.build_error, 0);
    EXPECT_EQ(run.slot(85).num_1, c.background);
  }
}

TEST(LineGeneralSection, BracketedFieldClosesTheSection) {
  struct Case {
    const char* closing;
    std::int32_t background;
  };
  // After the closing field, "sfondo uno" is no longer a general record.
  const Case cases[] = {{"[curve]", 0}, {"a]b[c", 0}, {"[curve", 5}, {"curve]", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing);
    ReaderRun run;
    run.run({"[generale]", "lunghezza percorso, 1000", c.closing, "sfondo uno, 5", "[fine]"});
    EXPECT_EQ(run.state.build_error, 0);
    EXPECT_EQ(run.slot(85).num_1, c.background);
  }
}

TEST(LineGeneralSection, SectionEndingWithTheFileStillOrdersTheProgressives) {
  ReaderRun run;
  // On the 50-metre raster, so that the train phase's check sets no code.
  run.run({"[generale]", "lunghezza percorso, 1000", "progressiva chilometrica tre, 0, 50, 1",
           "sfondo uno"});
  EXPECT_EQ(run.state.build_error, 0);
  // A third number of 1 adds 100 to the second, so tre's 50 becomes 150.
  expect_triple(run.slot(81), {0, 150, 1});
  EXPECT_EQ(run.slot(85).num_1, 0);  // the file's last field was not examined
  // A gradient of 100 in cell 0 shows that the fills after the general section still ran.
  EXPECT_EQ(run.cell(0).gradient, 100);
}

TEST(LineGeneralSection, ProgressiveEntriesAreOrdered) {
  struct Case {
    Triple tre, due, uno;
    Triple slot_81, slot_82, slot_83;
  };
  // Each row gives the tre, due and uno records and then the expected slots 81, 82 and 83. The
  // first row's uno {100, 3, 1} lands in slot 83 as {100, 103, 1}, and some rows leave all three
  // slots zero.
  const Case cases[] = {
      {{300, 1, 0}, {200, 2, 0}, {100, 3, 1}, {300, 1, 0}, {200, 2, 0}, {100, 103, 1}},
      {{100, 1, 0}, {300, 2, 0}, {100, 3, 0}, {300, 2, 0}, {100, 3, 0}, {100, 1, 0}},
      {{300, 1, 1}, {300, 2, 0}, {100, 3, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{0, 3, 1}, {0, 0, 0}, {0, 9, 1}, {0, 109, 1}, {0, 0, 0}, {0, 103, 1}},
      {{0, 3, 0}, {0, 4, 0}, {0, 0, 0}, {0, 4, 0}, {0, 3, 0}, {0, 0, 0}},
      {{0, 3, 1}, {0, -4, 1}, {0, 0, 1}, {0, 103, 1}, {0, 96, 1}, {0, 100, 1}},
      {{0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{100, 1, 0}, {200, 2, 0}, {200, 3, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{500, 1, 0}, {100, 2, 0}, {100, 3, 0}, {500, 1, 0}, {100, 3, 0}, {100, 2, 0}},
      {{-100, 1, 0}, {-200, 2, 0}, {-300, 3, 0}, {-100, 1, 0}, {-200, 2, 0}, {-300, 3, 0}},
  };
  auto record = [](const char* name, const Triple& t) {
    return std::string("progressiva chilometrica ") + name + ", " + std::to_string(t.num_1) + ", " +
           std::to_string(t.num_2) + ", " + std::to_string(t.num_3);
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    ReaderRun run(0);
    run.run({"[generale]", "lunghezza percorso, 1000", record("tre", c.tre), record("due", c.due),
             record("uno", c.uno), "[curve]", "[fine]"});
    expect_triple(run.slot(81), c.slot_81);
    expect_triple(run.slot(82), c.slot_82);
    expect_triple(run.slot(83), c.slot_83);
  }
}

}  // namespace
}  // namespace scenario
