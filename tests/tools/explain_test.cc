// The registry of findings and the reference page hold each other, and `explain` reads them.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/finding_registry.h"
#include "scenario_tool/explain/reference.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

// Both directions are checked: every registry entry has a non-empty paragraph under its anchor in
// the reference text, and every code the reference text names is in the registry.
TEST(FindingRegistry, EveryCodeHasItsParagraphAndEveryCodeTheReferenceNamesIsKnown) {
  for (const FindingEntry& entry : all_findings()) {
    SCOPED_TRACE(std::string(entry.code));
    EXPECT_FALSE(
        tool::reference_paragraph(tool::k_reference_text, entry.anchor, entry.code).empty());
    EXPECT_EQ(find_finding(entry.code), &entry);  // codes are unique
    // Only an error may carry a build code; an entry of any other severity must have build_code 0.
    EXPECT_EQ(entry.severity == Severity::error || entry.build_code == 0, true);
    if (entry.build_code != 0) {
      EXPECT_EQ(build_code_entry(entry.build_code), &entry);
      // A build code and its code agree: build code 16 belongs to the entry "E16", the same one
      // the "e16" case below prints.
      EXPECT_EQ(entry.code, "E" + std::to_string(entry.build_code));
    }
  }
  for (const std::string& code : tool::codes_named_in(tool::k_reference_text)) {
    EXPECT_NE(find_finding(code), nullptr) << "the reference names " << code;
  }
}

TEST(FindingRegistry, AnchorsAreMadeAsPagesMakeThem) {
  // A heading becomes an anchor in lower case with spaces turned to hyphens, backticks, dots and
  // parentheses dropped and underscores kept: "Reading rules (both files)" gives
  // "reading-rules-both-files".
  EXPECT_EQ(tool::heading_anchor("Train source `NAME_CODE-.txt`"), "train-source-name_code-txt");
  EXPECT_EQ(tool::heading_anchor("Reading rules (both files)"), "reading-rules-both-files");
}

TEST(ExplainCommand, PrintsTheEntryAndItsParagraphOrTheNearestCodes) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> said;  // on standard output, or on standard error when it fails
  };
  // The cases cover a code given by name, "e16" found as E16 despite its case, a misspelt code
  // that fails with status 1 and is answered with the nearest code, and no argument at all, which
  // lists entries.
  const Case cases[] = {
      {{"explain", "gradient-range"},
       0,
       {"gradient-range: a gradient outside -100 to 155 per mille\n",
        "-W gradient-range=off silences it", "#geometry-and-lineside-records",
        "**`pendenza`**: position, gradient", "(`gradient-range`: 400 is stored as 244"}},
      {{"explain", "e16"},
       0,
       {"E16: signal on an occupied cell\n", "code 16", "| `E16` | signal on an occupied cell |"}},
      {{"explain", "gradiant-range"}, 1, {"'gradiant-range'", "  gradient-range: a gradient"}},
      {{"explain"}, 0, {"decimal-number: a number with a decimal part is rounded\n", "E1251: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ToolRun run = run_tool(c.args);
    EXPECT_EQ(run.status, c.status);
    for (const std::string& text : c.said) {
      // Each expected text only has to appear somewhere in the output, so neither its order nor
      // the rest of the output is checked.
      EXPECT_NE((c.status == 0 ? run.out : run.err).find(text), std::string::npos)
          << run.out << run.err;
    }
  }
}

}  // namespace
}  // namespace scenario::testing
