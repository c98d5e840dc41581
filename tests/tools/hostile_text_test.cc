#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "readback/display_text.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

using nlohmann::json;

TEST(HostileTextTest, ControlCharactersAreShownNotObeyed) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain", "plain"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"line\rforged", "line\\x0dforged"},
      {"two\nlines\ttab\x7f", "two\\x0alines\ttab\\x7f"},
      {"C1 \xC2\x9B"
       "31m",
       "C1 \\x9b31m"},
      {"Citt\xC3\xA0", "Citt\xC3\xA0"},  // UTF-8 stays
      {"Citt\xE0", "Citt\xC3\xA0"},      // Windows-1252 is read as such
      {"\xE2\x82\xAC \x80", "\xC3\xA2\xE2\x80\x9A\xC2\xAC \xE2\x82\xAC"},  // not UTF-8 as a whole
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // a surrogate is no UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(tool::shown(c.bytes), c.shown);
  }
  EXPECT_EQ(tool::shown_1252("Citt\xE0\r\x1b"), "Citt\xC3\xA0\\x0d\\x1b");
}

/// The hand-built scenario with hostile texts in the table: a board text that clears the screen
/// and forges a line, and a station named in Windows-1252.
BuildState hostile_scenario() {
  BuildState s = hand_built_scenario();
  s.scenario_table[80].text = "\x1b[2J\rforged line";
  s.scenario_table[1].text = "Citt\xE0";
  return s;
}

// Table texts reach a terminal and a CSV escaped and decoded from Windows-1252; JSON carries
// them as the same UTF-8.
TEST(HostileTextTest, DumpEscapesTableTextsInEveryForm) {
  TempFolder folder;
  BuildState s = hostile_scenario();
  write_binary_files(s, Workspace{real_file_system(), folder.path()});
  // The grid's dump names stations and boards with the table's texts; the CSV of the table
  // carries them in a column.
  const std::vector<std::vector<std::string>> dumps = {{(folder / k_hand_table).string()},
                                                       {(folder / k_hand_table).string(), "--csv"},
                                                       {(folder / k_hand_grid).string()}};
  for (std::vector<std::string> args : dumps) {
    SCOPED_TRACE(args.back());
    args.insert(args.begin(), "dump");
    const ToolRun run = run_tool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    EXPECT_NE(run.out.find("\\x1b[2J\\x0dforged line"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Citt\xC3\xA0"), std::string::npos);
  }
  const ToolRun run = run_tool({"dump", (folder / k_hand_table).string(), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const json document = json::parse(run.out);
  const json& slots = document["files"][0]["slots"];
  EXPECT_EQ(slots[1]["text"], "Citt\xC3\xA0");
  EXPECT_EQ(slots[80]["text"], "\x1b[2J\rforged line");
}

// Names that are not UTF-8 (file names, command-line values) give valid JSON, read as
// Windows-1252, also after compile has written its files.
TEST(HostileTextTest, NamesThatAreNotUtf8GiveValidJson) {
  TempFolder folder;
  write_bytes(folder / k_small_line, crlf_lines(small_line_source()));
  write_bytes(folder / k_small_train, crlf_lines(small_train_source()));
  const ToolRun compiled =
      run_tool({"compile", "--line", (folder / k_small_line).string(), "--train",
                (folder / k_small_train).string(), "--scenario", "Citt\xE0", "--train-code",
                "R\x1b", "--out", (folder / "out").string(), "--json"});
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  const json report = json::parse(compiled.out);
  EXPECT_EQ(report["scenario"], "Citt\xC3\xA0");
  EXPECT_EQ(report["train_code"], "R\x1b");
  EXPECT_EQ(report["written"].size(), 3u);

  const std::string table = (folder / "out" / "Citt\xE0_R\x1b.sim").string();
  const ToolRun dumped = run_tool({"dump", table, "--json"});
  EXPECT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_EQ(json::parse(dumped.out)["files"][0]["file"], "Citt\xC3\xA0_R\x1b.sim");

  const ToolRun text = run_tool({"dump", table});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Citt\xC3\xA0_R\\x1b.sim"), std::string::npos) << text.out;
}

// What the command line brings is echoed escaped in errors.
TEST(HostileTextTest, CommandLineValuesAreEchoedEscaped) {
  TempFolder folder;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"\x1b[2Jcompile"},
        {"dump", (folder / "Gone\r\x1b[2J_X.dat").string()},
        {"plot", "--dir", (folder / "no\x1b]0;t\x07").string(), "--out", "x.svg"}}) {
    const ToolRun run = run_tool(args);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\\x1b"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace scenario::testing
