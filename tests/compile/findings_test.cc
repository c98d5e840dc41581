// Each finding as the compile library gives it: at the range of its field, with the other records
// it concerns, in words that name what is wrong.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compile/compile_scenario.h"
#include "compile/small_sources.h"
#include "driver/compile_step.h"
#include "model/file_names.h"
#include "platform/memory_file_system.h"
#include "support/test_support.h"

namespace scenario {
namespace {

using testing::crlf_lines;
using testing::insert;
using Lines = std::vector<std::string>;

// Shorthands for the two sources in the expected spots.
constexpr SourceKind k_line = SourceKind::line_source;
constexpr SourceKind k_train = SourceKind::train_source;

// Compiles the two line lists as CRLF texts under the small scenario's names, with the given
// options.
CompileOutcome compile(const Lines& line, const Lines& train, CompileOptions options = {}) {
  const std::string line_bytes = crlf_lines(line);
  const std::string train_bytes = crlf_lines(train);
  CompileRequest request;
  request.line = SourceInput{line_bytes, "Small_linea.txt"};
  request.train = SourceInput{train_bytes, "Small_TX 1-.txt"};
  request.scenario_name = "Small";
  request.train_code = "TX 1";
  request.options = options;
  return compile_scenario(request);
}

/// A place a finding points at: the source, the line, and the field's first and last column.
struct Spot {
  SourceKind source = SourceKind::none;
  std::int32_t line = 0;
  // Columns are 1-based: 1 to 18 spans the 18-character keyword "lunghezza percorso" at the start
  // of a line.
  std::int32_t column = 0;
  std::int32_t last_column = 0;
};

struct Expected {
  Spot at;
  std::string message;  // a part of the message
};

struct Case {
  const char* what;
  // Edits fresh copies of the small sources before they are compiled.
  std::function<void(Lines& line, Lines& train)> edit;
  const char* code;
  Expected finding;
  // The places the finding points at besides its own, compared in order; empty by default.
  std::vector<Expected> related{};
};

// The columns are passed apart from the place because diagnostics and related places hold them in
// their own fields.
void expect_spot(const SourcePlace& place, std::int32_t column, std::int32_t last_column,
                 const Spot& spot) {
  EXPECT_EQ(place.source, spot.source);
  EXPECT_EQ(place.line, spot.line);
  EXPECT_EQ(column, spot.column);
  EXPECT_EQ(last_column, spot.last_column);
}

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from unedited small sources, so no edit carries over to the next case.
    Lines line = testing::line_source();
    Lines train = testing::train_source();
    c.edit(line, train);
    const CompileOutcome outcome = compile(line, train);
    const Diagnostic* found = nullptr;
    for (const Diagnostic& d : outcome.diagnostics) {
      // Keeps the first diagnostic with the case's code; once it is set, later matches leave it
      // unchanged.
      found = found == nullptr && d.code() == c.code ? &d : found;
    }
    // ASSERT returns from run_cases, so a missing finding also skips the cases after it.
    ASSERT_NE(found, nullptr) << c.code;
    expect_spot(found->place, found->column, found->last_column, c.finding.at);
    EXPECT_NE(found->message.find(c.finding.message), std::string::npos) << found->message;
    // The related places must match in number and in order.
    ASSERT_EQ(found->related.size(), c.related.size());
    for (std::size_t i = 0; i < c.related.size(); ++i) {
      const RelatedPlace& r = found->related[i];
      expect_spot(r.place, r.column, r.last_column, c.related[i].at);
      EXPECT_NE(r.message.find(c.related[i].message), std::string::npos) << r.message;
    }
  }
}

TEST(Findings, EachPointsAtItsFieldAndAtTheOtherRecordsItConcerns) {
  const std::vector<Case> cases = {
      {"a signal on the slowdown's start cell",
       [](Lines&, Lines& train) {
         insert(train, "[fine]", {"segnale, 14950, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0"});
       },
       "E16",
       {{k_train, 21, 10, 14}, "signal on an occupied cell at 14950 m; cell 300 already holds"},
       {{{k_train, 16, 1, 13}, "cell 300 already holds this record's slowdown start"}}},
      {"a station too close to the previous one",
       [](Lines&, Lines& train) {
         // The position the message asks for agrees with its other numbers: the earliest start,
         // 18700, plus half the 700 m length gives 19050.
         insert(train, "[rallentamenti]",
                {"stazione, 18500, 2, 700, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, DELTA"});
       },
       "E22",
       {{k_train, 15, 11, 15},
        "the previous station, \"GAMMA\", ends at 18350 m; a station may start at 18700 m at "
        "the earliest, so give this one a position of 19050 m or more"},
       {{{k_train, 14, 11, 15}, "the previous station, whose extent ends at 18350 m"}}},
      {"a line record beyond the grid, whose position a train record replaced",
       [](Lines& line, Lines&) { insert(line, "[fine]", {"pendenza, 30000, 0"}); },
       "E15",
       {{k_line, 22, 11, 15}, "at 30000 m; the train source was still read"},
       {{{k_train, 16, 1, 13}, "its position, 14950 m, took the place of the line record's"}}},
      {"a general section never closed",
       [](Lines& line, Lines&) {
         // Drops every section header but "[generale]", so the general section runs on over the
         // rest. An empty line yields '\0' as l[0] and is kept.
         std::erase_if(line, [](const std::string& l) { return l[0] == '[' && l != "[generale]"; });
       },
       "general-section-unclosed",
       {{k_line, 1, 1, 10}, "is never closed"},
       {{{k_line, 10, 1, 7}, "the first field it swallowed"}}},
      {"a gradient out of order",
       [](Lines& line, Lines&) { insert(line, "[montagne]", {"pendenza, 4000, 3"}); },
       "gradient-order",
       {{k_line, 17, 11, 14}, "than the previous one at 12000 m"},
       {{{k_line, 16, 11, 15}, "the previous one, at 12000 m"}}},
      {"a station marker over a slowdown's end",
       [](Lines&, Lines& train) {
         insert(train, "[fine]",
                {"rallentamento, 19500, 60, 200, 0, 0, 60",
                 "stazione, 19500, 2, 600, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, DELTA"});
       },
       "station-marker-overwrites",
       {{k_train, 22, 11, 15}, "which holds a slowdown end from line 21"},
       {{{k_train, 21, 1, 13}, "the slowdown end that is lost"}}},
      {"a text of the source is quoted in UTF-8",
       [](Lines&, Lines& train) { insert(train, "[fine]", {"Citt\xE0x, 5"}); },
       "unknown-keyword",
       {{k_train, 21, 1, 6}, "\"Citt\xC3\xA0x\" stands where a record's keyword is expected"}},
      {"a long text is quoted cut short",
       [](Lines&, Lines& train) { insert(train, "[fine]", {std::string(70, 'x') + ", 5"}); },
       "unknown-keyword",
       {{k_train, 21, 1, 70}, "\"" + std::string(60, 'x') + "\xE2\x80\xA6\" stands"}},
  };
  // The last two cases check quoting. The single source byte 0xE0 comes back as a two-byte UTF-8
  // sequence. A 70-character text is quoted as its first 60 characters plus one three-byte UTF-8
  // character, while the columns still span 1 to 70.
  run_cases(cases);
}

/// `lines` without its line `text`.
void drop_line(Lines& lines, const std::string& text) {
  // Erases every line equal to "text"; if none matches, the list stays as it is.
  std::erase(lines, text);
}

TEST(Findings, ThePlacesAndWordsOfEachMistake) {
  // The columns follow from the text before the field. For E1, "lunghezza percorso, " is 20
  // characters and 2000000 has seven digits, so 21 to 27. For the speed, "velocita, 19000, " is
  // 17, so 1400 spans 18 to 21. The record cut short reads on into "[fine]", columns 1 to 6.
  const std::vector<Case> cases = {
      {"a line source without \"[generale]\" is told at its first line",
       [](Lines& line, Lines&) { drop_line(line, "[generale]"); },
       "E102",
       {{k_line, 1, 1, 18}, "no field \"[generale]\" in the line source"}},
      {"a missing length is told where the general section ends",
       [](Lines& line, Lines&) { drop_line(line, "lunghezza percorso, 20000"); },
       "E25",
       {{k_line, 9, 1, 7}, "the general section ends here without a line length"}},
      {"a length above the longest line is named",
       [](Lines& line, Lines&) { line[1] = "lunghezza percorso, 2000000"; },
       "E1",
       {{k_line, 2, 21, 27}, "length 2000000 m is above the longest line, 1,000,000 m"}},
      {"a speed no cell holds is told at its record, not where it is written",
       [](Lines&, Lines& train) { insert(train, "[stazioni]", {"velocita, 19000, 1400"}); },
       "E25",
       {{k_train, 11, 18, 21}, "velocita: speed 1400 km/h does not fit a cell (-2 to 1277 km/h)"}},
      {"and warned about there",
       [](Lines&, Lines& train) { insert(train, "[stazioni]", {"velocita, 19000, 1400"}); },
       "speed-limit-range",
       {{k_train, 11, 18, 21}, "is outside -2 to 1277"}},
      {"curve records in a general section still open",
       [](Lines& line, Lines&) { drop_line(line, "[curve]"); },
       "unknown-keyword",
       {{k_line, 10, 1, 7},
        "\"curvad4\" is a curve record, but the general section is still open here"}},
      {"what a general section never closed swallowed",
       [](Lines& line, Lines&) {
         std::erase_if(line, [](const std::string& l) { return l[0] == '[' && l != "[generale]"; });
       },
       "general-section-unclosed",
       {{k_line, 1, 1, 10},
        "from line 10 on, among them a curve record, a gradient record, a mountain span, which "
        "belong after the section)"},
       {{{k_line, 10, 1, 7}, "the first field it swallowed"}}},
      {"a gradient in the train source",
       [](Lines&, Lines& train) { insert(train, "[fine]", {"pendenza, 3000, 2"}); },
       "unknown-keyword",
       {{k_train, 21, 1, 8},
        "\"pendenza\" is a gradient record, a record of the line source; the train source "
        "passes it over"}},
      {"a signal in the line source",
       [](Lines& line, Lines&) {
         // A train-source record in the line source gets an unknown-keyword finding that names the
         // source it belongs to; "segnale" takes columns 1 to 7.
         insert(line, "[fine]", {"segnale, 5000, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0"});
       },
       "unknown-keyword",
       {{k_line, 22, 1, 7},
        "\"segnale\" is a signal, a record of the train source; the line source passes it over"}},
      {"a station length off the raster is named",
       [](Lines&, Lines& train) {
         // Columns 21 to 23: "stazione, " (10), "19000, " (7) and "2, " (3) fill the first 20, so
         // 750 starts at 21.
         insert(train, "[rallentamenti]",
                {"stazione, 19000, 2, 750, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, D"});
       },
       "E9",
       {{k_train, 15, 21, 23}, "stazione: length 750 m is not a multiple of 100"}},
      {"a progressive entry off the raster names its number",
       [](Lines& line, Lines&) {
         // "progressiva chilometrica due, " is 30 characters, so 25 takes columns 31 and 32.
         insert(line, "[curve]", {"progressiva chilometrica due, 25, 0, 0"});
       },
       "E2",
       {{k_line, 10, 31, 32},
        "progressiva chilometrica due: first number 25 is not a multiple of 50"}},
      {"a station with a value missing",
       [](Lines&, Lines& train) {
         // With one value missing, the field read from "LAGO", at columns 65 to 68, is seconds,
         // and the message says so.
         insert(train, "[rallentamenti]",
                {"stazione, 19500, 2, 600, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, LAGO"});
       },
       "E25",
       {{k_train, 15, 65, 68},
        "stazione: line 15 holds 16 values where 17 are expected (one is missing), so seconds "
        "is read from \"LAGO\", which is not a number"}},
      {"a record cut short reads on into the next line",
       [](Lines&, Lines& train) { insert(train, "[fine]", {"segnale, 3500, 2, 4"}); },
       "E25",
       {{k_train, 22, 1, 6},
        "segnale: line 21 holds 3 values where 11 are expected, so the record reads on into line "
        "22, where s2 is read from \"[fine]\", which is not a number"}},
  };
  // The speed 1400 gives both speed-limit-range and E25 at the same columns; run_cases picks each
  // one by its code.
  run_cases(cases);
}

// A speed limit whose fifth, rounded, fits a byte is stored: -2 to 1277 km/h.
TEST(Findings, SpeedLimitsBeyondWhatACellHoldsAndOnlyThoseStopTheReading) {
  struct Speed {
    const char* speed;
    bool fits;
  };
  for (const Speed c :
       {Speed{"-3", false}, Speed{"-2", true}, Speed{"1277", true}, Speed{"1278", false}}) {
    SCOPED_TRACE(c.speed);
    Lines train = testing::train_source();
    insert(train, "[stazioni]", {std::string("velocita, 19000, ") + c.speed});
    const CompileOutcome outcome = compile(testing::line_source(), train);
    std::vector<std::string> codes;
    for (const Diagnostic& d : outcome.diagnostics) {
      codes.emplace_back(d.code());
    }
    // A speed that fits gives only speed-limit-multiple; one past the range gives
    // speed-limit-range and E25 and no multiple warning. With the fifth rounded, 1277 / 5 = 255.4
    // → 255 fits and 1278 / 5 = 255.6 → 256 does not; -2 / 5 = -0.4 → 0 fits and -3 / 5 = -0.6 →
    // -1 does not.
    const std::vector<std::string> expected =
        c.fits ? std::vector<std::string>{"speed-limit-multiple"}
               : std::vector<std::string>{"speed-limit-range", "E25"};
    EXPECT_EQ(codes, expected);
  }
}

// A train source without "[generale]" builds a train with nothing: an error, whose files
// --keep-going writes as the compile step always wrote them.
TEST(Findings, ATrainSourceWithoutItsHeaderIsAnError) {
  Lines train = testing::train_source();
  drop_line(train, "[generale]");
  CompileOutcome outcome = compile(testing::line_source(), train);
  ASSERT_EQ(outcome.diagnostics.size(), 1U);
  // The missing header gives exactly one finding, an error, while the build code stays 0, so the
  // failure comes from the finding alone.
  EXPECT_EQ(outcome.diagnostics[0].code(), "no-general-section");
  EXPECT_EQ(outcome.diagnostics[0].severity, Severity::error);
  EXPECT_EQ(outcome.result.build_error, 0);
  EXPECT_FALSE(outcome.succeeded());
  EXPECT_FALSE(outcome.may_write());

  // Under --keep-going the files may be written, and they must equal byte for byte what
  // memorizza_percorso writes from the same sources.
  outcome = compile(testing::line_source(), train, {.keep_going = true});
  ASSERT_TRUE(outcome.may_write());
  MemoryFileSystem built;
  built.replace_files_with(outcome.files_in(""));
  MemoryFileSystem program;
  program.add(line_source_name("Small"), crlf_lines(testing::line_source()));
  program.add(train_source_name("Small", "TX 1"), crlf_lines(train));
  BuildState state;
  state.scenario_name = "Small";
  state.train_code = "TX 1";
  ASSERT_EQ(memorizza_percorso(state, Workspace{program, ""}, 1).build_error, 0);
  for (const std::string& name : outcome.file_names()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(*built.find(name), *program.find(name));
  }
}

/// Each finding as code, source, line and whether it came after the stop.
struct Told {
  std::string code;
  SourceKind source;
  std::int32_t line;
  bool after_stop;

  // Compares all four fields, which EXPECT_EQ on the vectors needs.
  friend bool operator==(const Told&, const Told&) = default;
  // Lets gtest print a mismatch readably, as in "E16 train 25 after".
  friend std::ostream& operator<<(std::ostream& out, const Told& t) {
    return out << t.code << (t.source == k_line ? " line " : " train ") << t.line
               << (t.after_stop ? " after" : "");
  }
};

// Reduces each diagnostic to the four compared fields, in the outcome's order.
std::vector<Told> told(const CompileOutcome& outcome) {
  std::vector<Told> list;
  for (const Diagnostic& d : outcome.diagnostics) {
    list.push_back({std::string(d.code()), d.place.source, d.place.line, d.after_stop});
  }
  return list;
}

// One source pair with mistakes of every kind, the first of them an error: the build stops
// there, as it always did, and every later mistake is told in the same run.
TEST(Findings, EveryMistakeInOneRun) {
  Lines line = testing::line_source();
  Lines train = testing::train_source();
  line[8] = "ripetizione segnali 4 codici, 25, 19000";
  insert(line, "[pendenze]", {"curvad25, 15000, 500"});
  insert(line, "[montagne]", {"pendenza, 15000, 400", "pendnza, 16000, 3"});
  insert(line, "[cartelli]", {"segnale, 5000, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0"});
  insert(line, "[fine]", {"cartello_indicatore, 2950, (Km 1)"});
  train[3] = "sabbia, 5.5";
  insert(train, "[stazioni]", {"velocita, 19000, 1400"});
  insert(train, "[rallentamenti]",
         {"stazione, 19025, 2, 700, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, D",
          "stazione, 19600, 2, 750, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, E",
          "stazione, 19600, 2, 600, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, LAGO"});
  insert(
      train, "[fine]",
      {"segnale, 14950, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0", "pendenza, 3000, 2", "aderenza, 5000, 300"});
  CompileOptions keep_going;
  keep_going.keep_going = true;
  const CompileOutcome outcome = compile(line, train, keep_going);
  // Findings come in source order, the line source's first and then the train source's; the speed
  // 1400 again gives speed-limit-range before E25.
  EXPECT_EQ(told(outcome), (std::vector<Told>{{"E3", k_line, 9, false},
                                              {"curve-class", k_line, 13, true},
                                              {"gradient-range", k_line, 18, true},
                                              {"unknown-keyword", k_line, 19, true},
                                              {"unknown-keyword", k_line, 22, true},
                                              {"E6", k_line, 26, true},
                                              {"decimal-number", k_train, 4, true},
                                              {"speed-limit-range", k_train, 11, true},
                                              {"E25", k_train, 11, true},
                                              {"E8", k_train, 16, true},
                                              {"E9", k_train, 17, true},
                                              {"E25", k_train, 18, true},
                                              {"E16", k_train, 25, true},
                                              {"unknown-keyword", k_train, 26, true},
                                              {"adhesion-range", k_train, 27, true}}));
  // Every finding but E3 came after the stop: 15 − 1 = 14.
  EXPECT_EQ(outcome.count_after_stop(), 14U);
  // Only a finding after the stop gets a note, naming the source and line where the reading
  // stopped.
  EXPECT_EQ(outcome.after_stop_note(outcome.diagnostics.back()),
            "not built: the reading stopped at Small_linea.txt:9");
  EXPECT_EQ(outcome.after_stop_note(outcome.diagnostics.front()), "");

  // The build is the one the compile step makes alone: its code, position and bytes.
  MemoryFileSystem program;
  program.add(line_source_name("Small"), crlf_lines(line));
  program.add(train_source_name("Small", "TX 1"), crlf_lines(train));
  BuildState state;
  state.scenario_name = "Small";
  state.train_code = "TX 1";
  // write_anyway lets the compile step write its files despite the error, so the bytes of both
  // roads can be compared.
  const CompileResult alone =
      memorizza_percorso(state, Workspace{program, ""}, 1, OnBuildError::write_anyway);
  EXPECT_EQ(outcome.result.build_error, 3);
  EXPECT_EQ(outcome.result.build_error, alone.build_error);
  EXPECT_EQ(outcome.result.build_error_position, alone.build_error_position);
  MemoryFileSystem built;
  built.replace_files_with(outcome.files_in(""));
  for (const std::string& name : outcome.file_names()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(*built.find(name), *program.find(name));
  }
}

// "20.000" read as 20 m: the first record past the grid's end in each source gets its code 15.
// The train source's takes the build's record; the line source's is told all the same.
TEST(Findings, TwoErrors15OneInEachSourceAreBothTold) {
  Lines line = testing::line_source();
  line[1] = "lunghezza percorso, 20.000";
  CompileOptions no_profile;
  no_profile.with_profile = false;
  const CompileOutcome outcome = compile(line, testing::train_source(), no_profile);
  const std::vector<Told> all = told(outcome);
  ASSERT_GE(all.size(), 2U);
  // The first two findings are the two E15s, the line source's first, neither after the stop; the
  // build keeps the train source's code 15.
  EXPECT_EQ(std::vector<Told>(all.begin(), all.begin() + 2),
            (std::vector<Told>{{"E15", k_line, 16, false}, {"E15", k_train, 13, false}}));
  EXPECT_EQ(outcome.result.build_error, 15);
  EXPECT_EQ(outcome.result.build_error_position, 10000);
}

// Without a grid (no "[generale]" in the line source) the train source is still read: its
// syntax and ranges are checked, positions are not.
TEST(Findings, WithoutAGridOnlySyntaxAndRangesAreChecked) {
  Lines line = testing::line_source();
  drop_line(line, "[generale]");
  Lines train = testing::train_source();
  train[3] = "sabbia, 5.5";
  // The signal at 14950 m gives E16 when a grid exists; here positions go unchecked, so only E102
  // and the decimal-number warning are told.
  insert(train, "[fine]", {"segnale, 14950, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0"});
  const CompileOutcome outcome = compile(line, train);
  EXPECT_EQ(told(outcome),
            (std::vector<Told>{{"E102", k_line, 1, false}, {"decimal-number", k_train, 4, true}}));
  // The flag and the note both report that, without a line length, no position was checked.
  EXPECT_FALSE(outcome.positions_checked_after_stop);
  EXPECT_EQ(outcome.after_stop_note(outcome.diagnostics.back()),
            "not built: the reading stopped at the end of Small_linea.txt; no line length was "
            "read, so positions were not checked");
}

}  // namespace
}  // namespace scenario
