// The checks of the scenario as a whole: each rule at its record's field, and none for the
// program's sources, the examples and correct variants of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compile/compile_scenario.h"
#include "support/test_support.h"

namespace scenario {
namespace {

// SCENARIO_SOURCE_DIR is not defined in this file, so the build has to supply it; every example
// file these tests read is found relative to it.
const std::filesystem::path k_examples = std::filesystem::path(SCENARIO_SOURCE_DIR) / "examples";

// Raw bytes of one line source and one train source, the pair that compiled() turns into a
// CompileRequest.
struct Sources {
  std::string line;
  std::string train;
};

// The function-local static reads both example files once, on the first call, and later calls
// return that same object. Tests that edit the sources therefore copy it first (Sources sources =
// valdora()) rather than change the shared one.
const Sources& valdora() {
  static const Sources sources{testing::read_bytes(k_examples / "Valdora_linea.txt"),
                               testing::read_bytes(k_examples / "Valdora_R 3105-.txt")};
  return sources;
}

// Same read-once pattern as valdora(), for the program's own sources under examples/program.
const Sources& program() {
  static const Sources sources{
      testing::read_bytes(k_examples / "program" / "Velmara_Ostrina2_linea.txt"),
      testing::read_bytes(k_examples / "program" / "Velmara_Ostrina2_TX 2761-.txt")};
  return sources;
}

// Whatever sources are passed, the request always carries the file names "V_linea.txt" and "V_R
// 3105-.txt", the scenario name "V" and the train code "R 3105". Messages therefore name those
// files even for program().
CompileOutcome compiled(const Sources& sources) {
  CompileRequest request;
  request.line = SourceInput{sources.line, "V_linea.txt"};
  request.train = SourceInput{sources.train, "V_R 3105-.txt"};
  request.scenario_name = "V";
  request.train_code = "R 3105";
  return compile_scenario(request);
}

/// `text` with `from` replaced by `to` (which must be there).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // Only the first occurrence is replaced. If `from` is missing, a non-fatal failure is recorded
  // and the text is returned unchanged, so the case still runs and its other mismatches are
  // reported too.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

/// The line (1-based) of `text` that holds `what`, and the column where `field` starts in it.
std::pair<std::int32_t, std::int32_t> place_of(const std::string& text, const std::string& what,
                                               const std::string& field) {
  // The field is searched from the record's start onward, so it is the first match at or after the
  // record. The two zeros returned on failure match no real diagnostic place, so the comparisons
  // that follow fail as well.
  const std::size_t at = text.find(what);
  if (at == std::string::npos || text.find(field, at) == std::string::npos) {
    ADD_FAILURE() << "no " << what << " with " << field;
    return {0, 0};
  }
  // Counting the newlines before the record gives its 1-based line, and `begin` ends on that
  // line's first byte. A '\r' just before a '\n' only adds to the previous line's length.
  std::int32_t line = 1;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      begin = i + 1;
    }
  }
  // The column is 1-based from the line's start. Example: text "a\nxy, 12" with what "xy" and
  // field "12": at=2, line=2, begin=2, the field is at 6, so the column is 6-2+1=5.
  const std::size_t column = text.find(field, at) - begin + 1;
  return {line, static_cast<std::int32_t>(column)};
}

// One text line per diagnostic, "code line:column message". Comparing this with "" asserts that
// there are no diagnostics of any severity, and a failure prints each finding readably.
std::string listed(const Diagnostics& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) {
    out += std::string(d.code()) + " " + std::to_string(d.place.line) + ":" +
           std::to_string(d.column) + " " + d.message + "\n";
  }
  return out;
}

TEST(ScenarioChecks, TheProgramsSourcesAndTheExamplesGiveNoFinding) {
  EXPECT_EQ(listed(compiled(program()).diagnostics), "");
  EXPECT_EQ(listed(compiled(valdora()).diagnostics), "");
}

TEST(ScenarioChecks, CorrectVariantsGiveNoFinding) {
  struct Variant {
    const char* what;
    bool in_line;
    std::vector<std::pair<std::string, std::string>> edits;
  };
  // Each variant sits just inside a rule's edge. The clock 23:40, then 23:45, 23:55 and 0:10 is
  // the single step back that counts as the rollover. An item at 30000 m equals the line's end of
  // 30000 m, where 30050 m is reported. A slowdown at 125 km/h stays under the 130 km/h limit.
  // 16000+14000 m ends exactly at 30000 m. The board reading km 56.900 is 50 m off the 56.950
  // chainage, where km 57.200 at 250 m off is reported.
  const Variant variants[] = {
      {"the clock equal to the first time",
       false,
       {{"orologio,    8              15             0", "orologio, 8 15 0"}}},
      {"equal times", false, {{"8,23,30, CASTELROSSO", "8,15, 0, CASTELROSSO"}}},
      {"one step back past midnight",
       false,
       {{"orologio,    8              15             0", "orologio, 23 40 0"},
        {"8,15, 0, VALDORA", "23,45, 0, VALDORA"},
        {"8,23,30, CASTELROSSO", "23,55, 0, CASTELROSSO"},
        {"8,41, 0, PIEVESCURA", "0,10, 0, PIEVESCURA"}}},
      {"the day's last second", false, {{"8,41, 0, PIEVESCURA", "23,59, 59, PIEVESCURA"}}},
      {"an item exactly at the line's end",
       false,
       {{"abbattimento,  23000,  90", "abbattimento,  30000,  90"}}},
      {"a slowdown just below the limit",
       false,
       {{"rallentamento,  16000,    60", "rallentamento,  16000,    125"}}},
      {"a slowdown ending at the line's end",
       false,
       {{"rallentamento,  16000,    60,  300", "rallentamento,  16000,    60,  14000"}}},
      {"a board 50 m off its kilometre", true, {{"(Km 57+000)", "(Km 56+900)"}}},
      {"a board without a kilometre", true, {{"(Km 57+000)", "Valdora Nord"}}},
      {"a negative number and plain metres",
       false,
       {{"abbattimento,  23000,  90", "abbattimento,  23000,  -90"}}},
  };
  // Every variant starts from a fresh copy of the example sources, so edits never carry over from
  // one variant to the next.
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    Sources sources = valdora();
    for (const auto& [from, to] : v.edits) {
      // `in_line` picks which of the two texts the edit goes to. The reference makes the
      // assignment change the copy that gets compiled.
      std::string& text = v.in_line ? sources.line : sources.train;
      text = replaced(text, from, to);
    }
    EXPECT_EQ(listed(compiled(sources).diagnostics), "");
  }
}

// Each case makes one edit and expects exactly one finding: a warning with the given code, at the
// edited record's line and the field's column, whose message holds `said`. The build still
// succeeds, so these rules warn without stopping the build.
TEST(ScenarioChecks, EachRuleIsReportedAtItsField) {
  struct Case {
    const char* what;
    bool in_line;
    std::string from, to;
    std::string code;
    std::string record, field;  // where the finding points: the record's text, the field in it
    std::string said;
  };
  // The record and field are looked up in the edited text, so `to` must contain `record`. In the
  // gradient case, a second record joined with "\r\n" is added after the original one, so the
  // finding sits on the new line. Worked numbers: 16000+14500 gives 30500 m, past 30000 m; 18900 m
  // lies inside the station span of 18800 to 19200 m.
  const Case cases[] = {
      {"a signal past the line's end", false, "segnale,   28500", "segnale,   31000",
       "beyond-line-end", "segnale,   31000", "31000",
       "segnale at 31000 m lies beyond the line's end at 30000 m"},
      {"a marker point past the line's end", false, "abbattimento,  23000", "abbattimento,  30050",
       "beyond-line-end", "abbattimento,  30050", "30050", "in the run-off"},
      {"a speed-indicator board past the end", true, "indicatori_vmax,  1950",
       "indicatori_vmax,  32000", "beyond-line-end", "indicatori_vmax,  32000", "32000",
       "indicatori_vmax at 32000 m"},
      {"a gradient past the end", true, "pendenza,  24000,  0",
       "pendenza,  24000,  0\r\npendenza,  31000,  0", "beyond-line-end", "pendenza,  31000",
       "31000", "pendenza at 31000 m"},
      {"a station's minutes", false, "8,23,30, CASTELROSSO", "8,77,30, CASTELROSSO", "time-range",
       "8,77,30, CASTELROSSO", "77", "minute 77 lies outside 0 to 59"},
      {"a station's hours", false, "8,41, 0, PIEVESCURA", "26,41, 0, PIEVESCURA", "time-range",
       "26,41, 0, PIEVESCURA", "26", "a time after midnight is written from 0 on"},
      {"the clock's hours", false, "orologio,    8", "orologio,    26", "time-range",
       "orologio,    26", "26", "orologio: the clock: hour 26"},
      {"a time falling back", false, "8,41, 0, PIEVESCURA", "8,20, 0, PIEVESCURA",
       "time-falls-back", "8,20, 0, PIEVESCURA", "8,20",
       "stazione PIEVESCURA at 8:20:00 is earlier than stazione CASTELROSSO at 8:23:30"},
      {"the clock after the first time", false, "8,15, 0, VALDORA", "8,14, 0, VALDORA",
       "time-falls-back", "8,14, 0, VALDORA", "8,14", "comes before the clock's start at 8:15:00"},
      {"a speed list not at 0", false, "velocita,       0,   100", "velocita,     500,   100",
       "list-start", "velocita,     500", "500",
       "cells 0 to 9 (0 to 499 m) get a speed limit of 0 km/h"},
      {"an adhesion list not at 0", false, "aderenza,   0,    100", "aderenza,   100,    100",
       "list-start", "aderenza,   100", "100", "an adhesion of 0"},
      {"a thousands separator", false, "abbattimento,  23000", "abbattimento,  23.000",
       "metres-with-point", "abbattimento,  23.000", "23.000",
       "\"23.000\" is read as 23 m; if 23000 m was meant, write 23000"},
      {"a grouped number with a fraction", false, "abbattimento,  23000", "abbattimento,  1.200",
       "metres-with-point", "abbattimento,  1.200", "1.200", "\"1.200\" is read as 1 m"},
      {"a point and zeros", false, "abbattimento,  23000", "abbattimento,  23.0",
       "metres-with-point", "abbattimento,  23.0", "23.0",
       "positions and lengths are whole metres"},
      {"a slowdown past the end", false, "rallentamento,  16000,    60,  300",
       "rallentamento,  16000,    60,  14500", "slowdown-outside-line", "rallentamento", "14500",
       "(to 30500 m) does not lie within the line, 0 to 30000 m"},
      {"a slowdown in a station", false, "rallentamento,  16000", "rallentamento,  18900",
       "slowdown-in-station", "rallentamento,  18900", "18900",
       "inside the extent of station SAN VITO ALTO (18800 to 19200 m)"},
      {"a slowdown that slows nothing", false, "rallentamento,  16000,    60",
       "rallentamento,  16000,    130", "slowdown-not-slower", "rallentamento,  16000,    130",
       "130", "its speed 130 km/h is not below the speed limit of 130 km/h"},
      {"a slowdown without a warning board", false, "rallentamento,  16000,    60,  300, 0,  1",
       "rallentamento,  1400,    60,  300, 0,  0", "slowdown-no-warning-board",
       "rallentamento,  1400", "1400", "has no warning board"},
      {"a board's kilometre", true, "(Km 57+000)", "(Km 57+200)", "board-kilometre",
       "cartello_indicatore,  14950", "(Km",
       "names km 57.200, but the chainage at 14950 m reads km 56.950 (250 m apart"},
  };
  // Each case edits a fresh copy of the example sources.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sources sources = valdora();
    std::string& text = c.in_line ? sources.line : sources.train;
    text = replaced(text, c.from, c.to);
    const CompileOutcome outcome = compiled(sources);
    // This is a fatal assertion inside the loop, so a wrong count ends the whole test and the
    // later cases do not run.
    ASSERT_EQ(outcome.diagnostics.size(), 1U) << listed(outcome.diagnostics);
    const Diagnostic& d = outcome.diagnostics.front();
    EXPECT_EQ(d.code(), c.code);
    EXPECT_EQ(d.severity, Severity::warning);
    // The place is taken from the edited text, because an edit can shift the expected column or
    // line.
    const auto [line, column] = place_of(text, c.record, c.field);
    EXPECT_EQ(d.place.source, c.in_line ? SourceKind::line_source : SourceKind::train_source);
    EXPECT_EQ(d.place.line, line);
    EXPECT_EQ(d.column, column);
    EXPECT_NE(d.message.find(c.said), std::string::npos) << d.message;
    EXPECT_TRUE(outcome.succeeded());
  }
}

// The clock is 23:40, then the stations read 23:45, 0:05 and 0:01. The step from 23:45 to 0:05 is
// the allowed rollover. The step from 0:05 to 0:01 is the one finding, and its related entry
// points at the earlier time, CASTELROSSO's "0,5".
TEST(ScenarioChecks, ATimeFallingBackNamesTheTimeBeforeItAndASecondRolloverIsOne) {
  Sources sources = valdora();
  sources.train =
      replaced(sources.train, "orologio,    8              15             0", "orologio, 23 40 0");
  sources.train = replaced(sources.train, "8,15, 0, VALDORA", "23,45, 0, VALDORA");
  sources.train = replaced(sources.train, "8,23,30, CASTELROSSO", "0,5, 0, CASTELROSSO");
  sources.train = replaced(sources.train, "8,41, 0, PIEVESCURA", "0,1, 0, PIEVESCURA");
  const CompileOutcome outcome = compiled(sources);
  ASSERT_EQ(outcome.diagnostics.size(), 1U) << listed(outcome.diagnostics);
  const Diagnostic& d = outcome.diagnostics.front();
  EXPECT_EQ(d.code(), "time-falls-back");
  EXPECT_NE(d.message.find("one step back past midnight, such as 23:50 to 0:10, is the day's "
                           "rollover"),
            std::string::npos);
  // Exactly one related place is expected: the record whose time the falling one is compared with.
  ASSERT_EQ(d.related.size(), 1U);
  const auto [line, column] = place_of(sources.train, "0,5, 0, CASTELROSSO", "0,5");
  EXPECT_EQ(d.related[0].place, (SourcePlace{SourceKind::train_source, line}));
  EXPECT_EQ(d.related[0].column, column);
}

TEST(ScenarioChecks, ALengthWithAPointIsNamedEvenWhenTheBuildStops) {
  Sources sources = valdora();
  sources.line =
      replaced(sources.line, "lunghezza percorso,    30000", "lunghezza percorso, 30.000");
  const CompileOutcome outcome = compiled(sources);
  EXPECT_FALSE(outcome.succeeded());
  // Other findings of the failed build are not checked; only this code is counted.
  std::size_t found = 0;
  for (const Diagnostic& d : outcome.diagnostics) {
    if (d.code() == "metres-with-point") {
      ++found;
      EXPECT_EQ(d.place, (SourcePlace{SourceKind::line_source, 2}));
      EXPECT_NE(d.message.find("\"30.000\" is read as 30 m; if 30000 m was meant, write 30000"),
                std::string::npos);
    }
  }
  EXPECT_EQ(found, 1U) << listed(outcome.diagnostics);
}

}  // namespace
}  // namespace scenario
