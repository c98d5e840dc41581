// Each rule that a source can break, shown by one record that breaks it: the finding at its line
// and column, and, where the record's values are narrowed, the bytes the narrowing rule gives.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "compile/small_sources.h"
#include "driver/compile_step.h"
#include "model/build_state.h"
#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "platform/workspace.h"
#include "support/test_support.h"

namespace scenario {
namespace {

using testing::crlf_lines;
using testing::insert;
using testing::line_source;
using testing::TempFolder;
using testing::train_source;
using testing::write_bytes;

// Carries out of compile() what the tests inspect: the state, whose trace holds the findings and
// whose grid and table hold the stored values, and the result, which holds the build error code.
struct Build {
  BuildState state;
  CompileResult result;
};

// Writes both sources as CRLF lines into a folder local to this call, under the names for scenario
// "Small" and train "TX 1", then compiles them with memorizza_percorso. Callers only look at the
// returned state and result, never at the files written.
Build compile(const std::vector<std::string>& line, const std::vector<std::string>& train) {
  TempFolder folder;
  Build build;
  // These two names must match the ones passed to line_source_name and train_source_name below, or
  // the compile reads files that are not there.
  build.state.scenario_name = "Small";
  build.state.train_code = "TX 1";
  write_bytes(folder / line_source_name("Small"), crlf_lines(line));
  write_bytes(folder / train_source_name("Small", "TX 1"), crlf_lines(train));
  build.result = memorizza_percorso(build.state, Workspace{real_file_system(), folder.path()}, 1,
                                    OnBuildError::write_anyway);
  return build;
}

// The baseline for the table below: the unchanged small sources give error 0 and no diagnostic of
// any severity. So a warning in a case can only come from the records that case inserts.
TEST(Diagnostics, TheSmallScenarioGivesNone) {
  const Build build = compile(line_source(), train_source());
  EXPECT_EQ(build.result.build_error, 0);
  EXPECT_TRUE(build.state.trace.diagnostics.empty());
}

TEST(Diagnostics, EachRuleBrokenByOneRecord) {
  // One case inserts its records before the line `before` of one source, compiles, and expects
  // exactly one kind of warning; `bytes`, when set, then checks what the compile stored.
  struct Case {
    SourceKind source;
    std::string before;                // the records go before this line
    std::vector<std::string> records;  // the last one breaks the rule
    const char* code;
    // The column is where this text first occurs in the record, so it must not occur earlier. That
    // is why "500," and "12," keep their comma: bare, they would match inside 15000 or 12000.
    const char* at;       // the text whose first character the column points at ("" = keyword)
    const char* message;  // a part of the message
    std::function<void(const BuildState&)> bytes = nullptr;
  };
  const auto line = SourceKind::line_source;
  const auto train = SourceKind::train_source;
  // Cells are picked by index, and the index a position lands in depends on the record kind. An
  // abbattimento at 12000 is checked in cell 240, while a segnale or rallentamento at 12000 is
  // checked in cell 241.
  auto cell = [](const BuildState& s, std::int64_t i) -> const TrackCell& {
    return s.track_grid.at(i);
  };
  // Each case only adds records and leaves the rest of the small sources as they are. So the
  // warning a case asks for must be the only warning the build gives.
  const std::vector<Case> cases = {
      // Line source.
      {line,
       "[curve]",
       {"Progressiva Chilometrica Uno, 0, 111000, 0"},
       "keyword-case",
       "",
       "must be written in lower case (\"progressiva chilometrica uno\")"},
      {line,
       "[curve]",
       {"lunghezza percorsa, 20000"},
       "unknown-keyword",
       "",
       "did you mean \"lunghezza percorso\""},
      {line, "[fine]", {"pendnza, 15000, 3"}, "unknown-keyword", "", "did you mean \"pendenza\""},
      {line,
       "[fine]",
       {"pendenza, 15000.5, 3"},
       "decimal-number",
       "15000.5",
       "pendenza: position \"15000.5\" has a decimal part where a whole number is expected; it "
       "is taken as 15000"},
      {line,
       "[fine]",
       {"pendenza, 15000, 400"},
       "gradient-range",
       "400",
       "gradient 400 is outside -100 to 155; the cells store gradient + 100 in one byte, 244",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 301).gradient, 244); }},
      {line,
       "[fine]",
       {"pendenza, 4000, 3"},
       "gradient-order",
       "4000",
       "gradients must come in rising position",
       [&](const BuildState& s) {
         EXPECT_EQ(cell(s, 240).gradient, 92);  // -8 holds for the one cell 240
         // Under the same +100 offset, 103 is gradient 3, the out-of-order record's own value,
         // which takes effect from cell 241.
         EXPECT_EQ(cell(s, 241).gradient, 103);
       }},
      {line,
       "[fine]",
       {"curvad2, 3000, 500"},
       "curve-order",
       "3000",
       "curves must come in rising position without overlapping; this curve bends nothing"},
      {line,
       "[fine]",
       {"curvad2, 15000, -500"},
       "negative-length",
       "-500",
       "curva: length -500 m is negative"},
      {line, "[fine]", {"curvad25, 15000, 500"}, "curve-class", "", "holds more than one digit"},
      {line,
       "[fine]",
       {"curva2, 15000, 500"},
       "curve-side",
       "",
       "says neither d (right) nor s (left)"},
      {line,
       "[fine]",
       {"montagna, 15000, 16000, 300"},
       "mountain-type-range",
       "300",
       "gives the type 290, outside 0 to 255; the cells keep its low 8 bits, 34",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 300).terrain, 34); }},
      {line,
       "[fine]",
       {"montagna, 9100, 9500, 2"},
       "mountain-joined",
       "9100",
       "takes type 3 instead of 2",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 182).terrain, 3); }},
      {line,
       "[fine]",
       {"montagna, 15000, 14000, 2"},
       "negative-length",
       "14000",
       "montagna: fine 14000 m is not after inizio 15000 m"},
      {line,
       "[fine]",
       {"indicatori_vmax, 15000, 142, 160, 170, 0, 140, 160, 170, 0"},
       "speed-board-speed",
       "142",
       "vas 142 and vad 140 km/h are stored as 2868, which reads back as 140 and 340 km/h",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 301).value_a, 2868); }},
      {line,
       "[fine]",
       {"indicatori_vmax, 15000, 140, 160, 170, 0, 500, 160, 170, 0"},
       "speed-board-speed",
       "500,",
       "the second one from 0 to 495 km/h"},
      {line,
       "[fine]",
       {"indicatori_vmax, 15000, 140, 160, 170, 12, 140, 160, 170, 0"},
       "stripe-range",
       "12,",
       "strisces 12 is outside 0 to 9",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 301).value_d, 120); }},
      {line,
       "[fine]",
       {"cartello_indicatore, 15000, Km 1, 500"},
       "text-cut-at-comma",
       "Km 1",
       "text \"Km 1\" ends at a comma",
       [&](const BuildState& s) { EXPECT_EQ(s.scenario_table[79].text, "Km 1"); }},
      // Train source.
      {train,
       "[fine]",
       {"segnal, 12000, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0"},
       "unknown-keyword",
       "",
       "did you mean \"segnale\""},
      {train,
       "[fine]",
       {"stazoine, 19500, 2, 600, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, D"},
       "unknown-keyword",
       "",
       "did you mean \"stazione\""},
      {train,
       "[fine]",
       {"sabbia, 5.5"},
       "decimal-number",
       "5.5",
       "it is taken as 6",
       [&](const BuildState& s) { EXPECT_EQ(s.scenario_table[86].word_1, 6); }},
      {train,
       "[fine]",
       {"velocita, 5000, 112"},
       "speed-limit-multiple",
       "112",
       "it becomes 110 km/h",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 100).speed_limit, 22); }},
      {train,
       "[fine]",
       {"velocita, 2000, 100"},
       "speed-limit-order",
       "2000",
       "speed limits must come in rising position"},
      {train,
       "[fine]",
       {"aderenza, 5000, 300"},
       "adhesion-range",
       "300",
       "adhesion 300 is outside 0 to 255; cells keep its low 8 bits, 44",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 100).adhesion, 44); }},
      {train, "[fine]", {"aderenza, 0, 90"}, "adhesion-order", "0,", "adhesion values must come"},
      {train,
       "[fine]",
       {"segnale, 12000, 3, 4, 1, 0, 0, 1, 3, 1, 0, 0"},
       "signal-aspect-range",
       "3, 4",
       "sx 3 is outside 0 to 2",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 241).value_d, 10); }},
      {train,
       "[fine]",
       {"segnale, 12000, 2, 4, 1, 0, 0, 1, 12, 1, 0, 0"},
       "signal-digit-range",
       "12,",
       "d1 12 is not a single digit 0 to 9",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 241).value_a, 52); }},
      {train,
       "[fine]",
       {"segnale, 12000, 2, 4, 1, 0, 5000, 1, 3, 1, 0, 0"},
       "signal-value-range",
       "5000",
       "rapp 5000 is outside 0 to 3275",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 241).value_d, -15529); }},
      {train,
       "[fine]",
       {"segnale, 12000, 2, 4, 1, 0, 0, 1, 3, 1, 0, 40"},
       "signal-delay-raised",
       "40",
       "raised to 101",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 241).open_delay, 101); }},
      {train,
       "[fine]",
       {"segnale, 12000, 2, 4, 1, 0, 0, 1, 3, 1, 0, 300"},
       "signal-delay-range",
       "300",
       "low 8 bits, 44",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 241).open_delay, 44); }},
      {train,
       "[fine]",
       {"segnale, 12000, 1, 4, 1, 0, 0, 1, 3, 1, 0, 40"},
       "signal-delay-ignored",
       "40",
       "only a signal with sx 2 keeps an opening delay",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 241).open_delay, 0); }},
      {train,
       "[fine]",
       {"rallentamento, 12000, 60, -200, 0, 0, 60"},
       "negative-length",
       "-200",
       "the slowdown ends before it starts"},
      {train,
       "[fine]",
       {"rallentamento, 12000, 60, 10, 0, 0, 60"},
       "slowdown-end-cell",
       "10,",
       "the start replaces the end",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 241).kind, 3); }},
      {train,
       "[fine]",
       {"rallentamento, 1200, 60, 200, 0, 1, 60"},
       "slowdown-no-warning-board",
       "1, 60",
       "f_ta 1 is ignored"},
      {train,
       "[fine]",
       {"rallentamento, 12000, 70000, 200, 0, 0, 60"},
       "value-range",
       "70000",
       "v 70000 does not fit 16 bits",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 241).value_a, 4464); }},
      {train,
       "[fine]",
       {"abbattimento, 12000, 70000"},
       "value-range",
       "70000",
       "stored as its low 16 bits, 4464",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 240).value_a, 4464); }},
      {train,
       "[fine]",
       {"stazione, 19000, 28, 500, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 700000, 0, 0, DELTA"},
       "station-time-range",
       "700000",
       "beyond the 32-bit range",
       [&](const BuildState& s) { EXPECT_EQ(s.scenario_table[4].num_4, -1774967296); }},
      {train,
       "[fine]",
       {"stazione, 19000, 28, 500, 0, 2, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, D"},
       "station-value-cleared",
       "2, 0, 1",
       "byte_4 2 is set to 0 for a station shorter than 600 m",
       [&](const BuildState& s) { EXPECT_EQ(s.scenario_table[4].byte_4, 0); }},
      {train,
       "[fine]",
       {"stazione, 19000, 28, 500, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, DELTA, NORD"},
       "text-cut-at-comma",
       "DELTA",
       "name \"DELTA\" ends at a comma",
       [&](const BuildState& s) { EXPECT_EQ(s.scenario_table[4].text, "DELTA"); }},
      {train,
       "[fine]",
       {"stazione, 19000, 28, -500, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, DELTA"},
       "negative-length",
       "-500",
       "stazione: length -500 m is negative"},
      {train,
       "[fine]",
       {"rallentamento, 19500, 60, 200, 0, 0, 60",
        "stazione, 19500, 2, 600, 0, 0, 0, 1, 1, 0, 4, 1, 1, 99, 14, 45, 0, DELTA"},
       "station-marker-overwrites",
       "19500",
       "cell 395 (the last cell of the extent), which holds a slowdown end from line 21 of the "
       "train source",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 395).kind, 10); }},
      {train,
       "[fine]",
       {"segnale, 10, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
       "cell-one-item",
       "",
       "cell 1 holds a signal from line 21 of the train source; the stamp writes the format "
       "marker",
       [&](const BuildState& s) { EXPECT_EQ(cell(s, 1).value_a, 5121); }},
  };
  // Each case starts from fresh copies of both sources, so no record from one case reaches the
  // next.
  for (const Case& c : cases) {
    const std::string record = c.records.back();
    SCOPED_TRACE(record);
    std::vector<std::string> line_lines = line_source();
    std::vector<std::string> train_lines = train_source();
    // insert returns the source line that each expected warning must name; only the source chosen
    // by c.source is changed.
    const std::int32_t at_line =
        insert(c.source == line ? line_lines : train_lines, c.before, c.records);
    const Build build = compile(line_lines, train_lines);

    // Columns count from 1. An empty `at` means the finding points at the keyword, which opens the
    // record, so the column is 1. For example, "15000.5" in "pendenza, 15000.5, 3" is found at
    // index 10, giving column 11.
    const std::int32_t column =
        *c.at == '\0' ? 1 : static_cast<std::int32_t>(record.find(c.at)) + 1;
    // The field runs to its comma (a number also to a blank), blanks at its end left out.
    const auto begin = static_cast<std::size_t>(column - 1);
    // Whether the field is a number is decided by its first character alone. A number ends at a
    // comma, a blank or a tab; any other field ends only at a comma, so a text like "Km 1" keeps
    // its inner blank.
    const bool number = std::string_view("+-.0123456789").find(record[begin]) != std::string::npos;
    std::size_t end = record.find_first_of(number ? ", \t" : ",", begin);
    // The search steps back over blanks before the delimiter, or from the record's last character
    // when there is no delimiter. For "15000.5" the comma is at 17, so end is 16 and last_column
    // is 17. For a keyword such as "pendnza" the span is columns 1 to 7.
    end = record.find_last_not_of(" \t", end == std::string::npos ? record.size() - 1 : end - 1);
    const auto last_column = static_cast<std::int32_t>(end + 1);
    bool found = false;
    for (const Diagnostic& d : build.state.trace.diagnostics) {
      // Findings of any other severity are not checked here, so a case may raise them freely.
      if (d.severity != Severity::warning) {
        continue;
      }
      // Every warning must carry the case's code. A case that raises a second, different warning
      // fails even when the wanted one is present too.
      EXPECT_EQ(d.code(), c.code) << "a finding nobody asked for: " << d.message;
      if (d.code() == c.code) {
        found = true;
        EXPECT_EQ(d.place.source, c.source);
        EXPECT_EQ(d.place.line, at_line);
        if (std::string(c.code) != "cell-one-item") {  // told at the record, no column
          EXPECT_EQ(d.column, column);
          EXPECT_EQ(d.last_column, last_column);
        }
        // Only a part of the message is required, so the case text need not be the full wording.
        EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
      }
    }
    // Also fails when the build gave no warning at all.
    EXPECT_TRUE(found) << c.code;
    // The stored values are checked whether or not the warning was found, so both failures show in
    // one run.
    if (c.bytes) {
      c.bytes(build.state);
    }
  }
}

/// The finding with `code`, or nullptr.
const Diagnostic* finding(const BuildState& state, const std::string& code) {
  // Returns the first diagnostic with the code, of any severity. The pointer is into
  // state.trace.diagnostics and stays usable only while that state lives unchanged.
  for (const Diagnostic& d : state.trace.diagnostics) {
    if (d.code() == code) {
      return &d;
    }
  }
  return nullptr;
}

TEST(Diagnostics, WholeSourceRules) {
  // Any field in square brackets closes the general section: take every header away.
  std::vector<std::string> unclosed = line_source();
  // Keeps "[generale]" and drops every other header line, so the records that follow all fall
  // inside the general section. An empty line is kept, since l[0] is then the string's terminating
  // null.
  std::erase_if(unclosed, [](const std::string& l) { return l[0] == '[' && l != "[generale]"; });
  Build build = compile(unclosed, train_source());
  const Diagnostic* d = finding(build.state, "general-section-unclosed");
  ASSERT_NE(d, nullptr);
  // The finding is placed at the section's first line, not at any of the records it swallowed.
  EXPECT_EQ(d->place, (SourcePlace{SourceKind::line_source, 1}));
  // The records it swallowed are counted in it, not each told as an unknown keyword.
  EXPECT_NE(d->message.find(" fields not known to it, from line "), std::string::npos)
      << d->message;
  // No unknown-keyword finding may appear at all, not even for records the section swallowed.
  EXPECT_EQ(finding(build.state, "unknown-keyword"), nullptr);

  std::vector<std::string> headless = train_source();
  // Drops the train source's first line, so it no longer opens with a general section.
  headless.erase(headless.begin());
  // Reassigning build ends the life of the diagnostic d pointed into; d is fetched again from the
  // new state before it is used.
  build = compile(line_source(), headless);
  d = finding(build.state, "no-general-section");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->place, (SourcePlace{SourceKind::train_source, 1}));
  // Without the header the train source has no records, yet the build still ends with error 0.
  EXPECT_EQ(build.result.build_error, 0) << "no code: the train source is merely empty of records";
}

// A marker point worth more than 180 before a signal near a warning board, with no free cell
// beside it: the marker pass lowers it, and says so at the marker point's record.
TEST(Diagnostics, MarkerPassLoweringAMarkerPointIsTold) {
  std::vector<std::string> train = train_source();
  // The signal is the last of the three records, so signal_line is its line. The abbattimento
  // worth 250 is the record just above it, at signal_line - 1, which is where the finding must be
  // placed.
  const std::int32_t signal_line = insert(train, "[fine]",
                                          {"abbattimento, 13400, 0", "abbattimento, 13450, 250",
                                           "segnale, 13450, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0"});
  const Build build = compile(line_source(), train);
  // Shows the marker pass at work: the 250 from the source is stored as 180 in cell 269.
  EXPECT_EQ(build.state.track_grid.at(269).value_a, 180);
  const Diagnostic* d = finding(build.state, "marker-lowered");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->place, (SourcePlace{SourceKind::train_source, signal_line - 1}));
  EXPECT_NE(d->message.find("value 250 in cell 269 is lowered to 180"), std::string::npos)
      << d->message;
  EXPECT_NE(d->message.find("signal of line " + std::to_string(signal_line)), std::string::npos)
      << d->message;
}

// Each code names the record behind it, also where the code is set far from that record.
TEST(Diagnostics, CodesNameTheRecordBehindThem) {
  std::vector<std::string> line = line_source();
  // The code this record causes is set later in the build than the record is read, yet
  // off_raster_place must still name the record's line.
  const std::int32_t progressive =
      insert(line, "[curve]", {"progressiva chilometrica due, 25, 0, 0"});
  Build build = compile(line, train_source());
  EXPECT_EQ(build.result.build_error, 2);
  EXPECT_EQ(build.state.trace.off_raster_place,
            (SourcePlace{SourceKind::line_source, progressive}));

  // An empty train source fails with code 25, and the failure is placed in the train source, not
  // in the line source.
  build = compile(line_source(), {});
  EXPECT_EQ(build.result.build_error, 25);
  EXPECT_EQ(build.state.trace.error_place.source, SourceKind::train_source)
      << "an empty train source is the train source's fault";

  line = line_source();
  const std::int32_t beyond = insert(line, "[fine]", {"pendenza, 30000, 0"});
  build = compile(line, train_source());
  EXPECT_EQ(build.result.build_error, 15);
  EXPECT_EQ(build.state.trace.error_place, (SourcePlace{SourceKind::line_source, beyond}));
  EXPECT_EQ(build.state.trace.line_phase_position, 30000);
  EXPECT_EQ(build.state.trace.stopped_at, (SourcePlace{SourceKind::train_source, 16}))
      << "the slowdown, the train source's first signal or slowdown, ended the reading";
  EXPECT_EQ(build.result.build_error_position, 14950);

  // A line source of only three lines, whose length is negative.
  build = compile({"[generale]", "lunghezza percorso, -9000", "[curve]"}, train_source());
  EXPECT_EQ(build.result.build_error, 25);
  EXPECT_EQ(build.state.trace.error_place, (SourcePlace{SourceKind::line_source, 2}));
  // Column 21 is the '-' of "-9000": "lunghezza percorso" fills columns 1 to 18, followed by a
  // comma and a blank.
  EXPECT_EQ(build.state.trace.error_column, 21);
  // The message gives its own arithmetic: -9000 m plus the 7000 m the grid and plan run past the
  // line's end is -2000 m, which lies before metre 0.
  EXPECT_EQ(build.state.trace.failure_detail,
            "lunghezza percorso: length -9000 m leaves no grid and no plan: they end 7000 m "
            "after the line's end, which would lie before metre 0");
}

}  // namespace
}  // namespace scenario
