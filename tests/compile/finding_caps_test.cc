// A flood of findings is cut to what an author can read, and counted whole.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compile/compile_scenario.h"
#include "compile/small_sources.h"
#include "support/test_support.h"

namespace scenario {
namespace {

using Lines = std::vector<std::string>;

CompileOutcome compile(const Lines& line, const Lines& train, CompileOptions options = {}) {
  const std::string line_bytes = testing::crlf_lines(line);
  const std::string train_bytes = testing::crlf_lines(train);
  CompileRequest request;
  request.line = SourceInput{line_bytes, "Small_linea.txt"};
  request.train = SourceInput{train_bytes, "Small_TX 1-.txt"};
  request.scenario_name = "Small";
  request.train_code = "TX 1";
  request.options = std::move(options);
  return compile_scenario(request);
}

/// Findings of `code` shown and left out, and the most findings of any code on one line.
struct Tally {
  std::size_t shown = 0;
  std::uint64_t omitted = 0;
  std::size_t most_on_one_line = 0;
};

Tally tally(const CompileOutcome& outcome, std::string_view code) {
  Tally t;
  std::vector<std::size_t> per_line(200000);
  for (const Diagnostic& d : outcome.diagnostics) {
    t.shown += d.code() == code ? 1U : 0U;
    const std::size_t on = ++per_line[static_cast<std::size_t>(d.place.line)];
    t.most_on_one_line = std::max(t.most_on_one_line, on);
  }
  for (const OmittedFindings& o : outcome.caps.omitted()) {
    t.omitted += entry_of(o.finding).code == code ? o.count : 0;
  }
  return t;
}

/// `count` gradient records with a rounded position, `per_line` of them to a line.
Lines with_rounded_gradients(std::size_t count, std::size_t per_line) {
  Lines line = testing::line_source();
  std::vector<std::string> records;
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += "pendenza, 12000.4, -8, ";
    if ((i + 1) % per_line == 0 || i + 1 == count) {
      text.resize(text.size() - 2);
      records.push_back(text);
      text.clear();
    }
  }
  testing::insert(line, "[montagne]", records);
  return line;
}

// Each record gives a decimal-number and a gradient-order warning.
TEST(FindingCaps, AFloodIsCutPerLineAndInAllAndCountedWhole) {
  struct Case {
    const char* what;
    std::size_t count;
    std::size_t per_line;
    std::size_t most_on_one_line;  // of any code
    std::size_t in_all;
  };
  for (const Case c :
       {Case{"one long line", 4000, 4000, FindingCaps::k_per_line, FindingCaps::k_per_line},
        Case{"many lines", 3000, 1, 2, FindingCaps::k_in_all}, Case{"a few", 30, 1, 2, 60}}) {
    SCOPED_TRACE(c.what);
    const CompileOutcome outcome =
        compile(with_rounded_gradients(c.count, c.per_line), testing::train_source());
    const Tally t = tally(outcome, "decimal-number");
    EXPECT_EQ(t.most_on_one_line, c.most_on_one_line);
    EXPECT_EQ(outcome.diagnostics.size(), c.in_all);
    EXPECT_EQ(t.shown + t.omitted, c.count);
    EXPECT_EQ(outcome.count(Severity::warning), 2 * c.count);
    EXPECT_TRUE(outcome.succeeded());
  }
}

// Findings silenced with -W neither take the room of the others nor count; one made an error
// counts as an error and fails the build even where it is left out.
TEST(FindingCaps, TheWChoicesHoldForWhatIsLeftOut) {
  Lines line = with_rounded_gradients(6000, 1);
  testing::insert(line, "[fine]", {"cartello_indicatore, 19750, (Km 300+000)"});

  CompileOptions off;
  off.severities = {{Finding::decimal_number, std::nullopt},
                    {Finding::gradient_order, std::nullopt}};
  CompileOutcome outcome = compile(line, testing::train_source(), off);
  EXPECT_EQ(tally(outcome, "decimal-number").shown, 0U);
  EXPECT_EQ(tally(outcome, "decimal-number").omitted, 0U);
  EXPECT_EQ(tally(outcome, "board-kilometre").shown, 1U);

  CompileOptions error;
  error.severities = {{Finding::decimal_number, Severity::error}};
  outcome = compile(line, testing::train_source(), error);
  EXPECT_EQ(outcome.count(Severity::error), 6000U);
  EXPECT_FALSE(outcome.succeeded());
}

}  // namespace
}  // namespace scenario
