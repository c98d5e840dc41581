// Each finding as the compile library gives it: at the range of its field, with the other records
// it concerns, in words that name what is wrong.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compile/compile_scenario.h"
#include "compile/small_sources.h"
#include "support/test_support.h"

namespace scenario {
namespace {

using testing::crlf_lines;
using testing::insert;
using Lines = std::vector<std::string>;

constexpr SourceKind k_line = SourceKind::line_source;
constexpr SourceKind k_train = SourceKind::train_source;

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
  std::int32_t column = 0;
  std::int32_t last_column = 0;
};

struct Expected {
  Spot at;
  std::string message;  // a part of the message
};

struct Case {
  const char* what;
  std::function<void(Lines& line, Lines& train)> edit;
  const char* code;
  Expected finding;
  std::vector<Expected> related{};
};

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
    Lines line = testing::line_source();
    Lines train = testing::train_source();
    c.edit(line, train);
    const CompileOutcome outcome = compile(line, train);
    const Diagnostic* found = nullptr;
    for (const Diagnostic& d : outcome.diagnostics) {
      found = found == nullptr && d.code() == c.code ? &d : found;
    }
    ASSERT_NE(found, nullptr) << c.code;
    expect_spot(found->place, found->column, found->last_column, c.finding.at);
    EXPECT_NE(found->message.find(c.finding.message), std::string::npos) << found->message;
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
  run_cases(cases);
}

}  // namespace
}  // namespace scenario
