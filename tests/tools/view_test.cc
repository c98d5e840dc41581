#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

using nlohmann::json;

/// The text between `open` and the next `close` after it; "" when `open` is missing.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t at = text.find(open);
  if (at == std::string::npos) {
    return "";
  }
  const std::size_t from = at + open.size();
  return text.substr(from, text.find(close, from) - from);
}

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

/// The model the page carries, parsed back.
json page_model(const std::string& page) {
  return json::parse(between(page, "<script type=\"application/json\" id=\"model\">", "</script>"));
}

TEST(ViewTest, PageIsSelfContainedAndCarriesWhatDumpJsonPrints) {
  TempFolder folder;
  write_hand_built(folder.path());
  const auto html = folder / "view.html";
  const ToolRun run = run_tool({"view", "--dir", folder.path().string(), "--out", html.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "wrote the view of Handmade_HX 1 into " + html.string() + "\n");
  const std::string page = read_bytes(html);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  // One style sheet, the model and one script, all inline; the template's marks are all filled.
  EXPECT_EQ(count(page, "<style>"), 1u);
  EXPECT_EQ(count(page, "<script"), 2u);
  EXPECT_EQ(count(page, "</script>"), 2u);
  EXPECT_EQ(count(page, "<!-- "), 0u);
  for (const char* fetches : {"http:", "https:", "src=", "<link", "@import", "url("}) {
    EXPECT_EQ(page.find(fetches), std::string::npos) << "the page fetches nothing: " << fetches;
  }
  for (const char* part : {"function readModel(", "class Chart", "class Plan", "startViewer();",
                           "#chart-box", "id=\"search\"", "id=\"legend\""}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }

  const ToolRun dump =
      run_tool({"dump", "--json", (folder / k_hand_table).string(), (folder / k_hand_grid).string(),
                (folder / k_hand_profile).string()});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(page_model(page), json::parse(dump.out));
}

TEST(ViewTest, TextsCannotEndTheModelsElement) {
  TempFolder folder;
  BuildState s = hand_built_scenario();
  s.scenario_table[80].text = "</script><script>alert(1)</script><!--";
  write_binary_files(s, Workspace{real_file_system(), folder.path()});
  const auto html = folder / "view.html";
  const ToolRun run = run_tool({"view", "--dir", folder.path().string(), "--out", html.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = read_bytes(html);
  EXPECT_EQ(count(page, "</script>"), 2u);
  EXPECT_EQ(page.find("alert(1)</script>"), std::string::npos);
  EXPECT_EQ(page_model(page)["files"][0]["slots"][80]["text"],
            "</script><script>alert(1)</script><!--");
}

TEST(ViewTest, WithoutProfileThePageHasTableAndGrid) {
  TempFolder folder;
  write_hand_built(folder.path());
  std::filesystem::remove(folder / k_hand_profile);
  const auto html = folder / "view.html";
  const ToolRun run = run_tool({"view", "--dir", folder.path().string(), "--out", html.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const json model = page_model(read_bytes(html));
  ASSERT_EQ(model["files"].size(), 2u);
  EXPECT_EQ(model["files"][0]["kind"], "table");
  EXPECT_EQ(model["files"][1]["kind"], "grid");
}

TEST(ViewTest, RefusalsLeaveTheTargetAsItWas) {
  TempFolder folder;
  write_hand_built(folder.path());
  const auto html = folder / "view.html";
  write_bytes(html, "earlier page");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string dir = folder.path().string();
  const std::vector<Case> cases = {
      {{"view", "--dir", dir}, 2, "--out"},
      {{"view", "--dir", dir, "--out", html.string(), "extra"}, 2, "unexpected argument 'extra'"},
      {{"view", "--dir", (folder / "none").string(), "--out", html.string()}, 1, "none"},
      {{"view", "--dir", dir, "--scenario", "Nope", "--train-code", "X", "--out", html.string()},
       1,
       "Nope_X.sim: not found"},
      {{"view", "--dir", dir, "--out", (folder / "missing" / "v.html").string()},
       1,
       "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolRun run = run_tool(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // A damaged grid file is reported, and nothing is written.
  write_bytes(folder / k_hand_grid, read_bytes(folder / k_hand_grid).substr(0, 100));
  const ToolRun run = run_tool({"view", "--dir", dir, "--out", html.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("not a valid grid file"), std::string::npos) << run.err;
  EXPECT_EQ(read_bytes(html), "earlier page");
  EXPECT_EQ(folder_entries(folder.path()).size(), 4u) << "no temporary file is left";
}

TEST(ViewTest, HelpNamesTheOptions) {
  const ToolRun run = run_tool({"view", "--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option :
       {"--dir DIR", "--scenario NAME", "--train-code CODE", "--out FILE.html"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  EXPECT_NE(run_tool({"--help"}).out.find("  view "), std::string::npos);
}

}  // namespace
}  // namespace scenario::testing
