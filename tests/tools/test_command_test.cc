/*
 * Tests the `test` command end to end by calling the tool in-process through run_tool on a
 * temporary folder of copied example sources. Each test starts with no baselines, so the first
 * plain run reports every scenario as new. A run with `--update` writes the baselines. Only after
 * that can a later run pass or fail a scenario against them. The last test calls find_scenarios
 * directly to check how train sources are paired with line sources and named.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "scenario_tool/test/scenario_runs.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

namespace fs = std::filesystem;

// Ends in a slash so that a source file name can be appended directly by string concatenation.
const std::string k_examples = std::string(SCENARIO_SOURCE_DIR) + "/examples/";

/// A folder of scenarios: the example in two folders, and the program's sources in a third.
struct ScenarioFolder {
  // Every scenario path is built under this temporary folder, so the sources exist only while the
  // struct does.
  TempFolder root;
  ScenarioFolder() {
    // The same two files go into both folders, so the two scenarios differ only by their folder
    // prefix: "valdora/…" and "nested/valdora/…".
    for (const char* folder : {"valdora", "nested/valdora"}) {
      fs::create_directories(root / folder);
      fs::copy_file(k_examples + "Valdora_linea.txt", root / folder / "Valdora_linea.txt");
      fs::copy_file(k_examples + "Valdora_R 3105-.txt", root / folder / "Valdora_R 3105-.txt");
    }
  }
  fs::path train(const char* folder) const { return root / folder / "Valdora_R 3105-.txt"; }
  /// Replaces the first `from` in a folder's train source by `to`.
  void edit_train(const char* folder, const std::string& from, const std::string& to) const {
    // Reads the whole source, swaps the first match in place and writes it back. ASSERT_NE inside
    // this void helper returns only from the helper, and it reports the missing `from` text.
    std::string bytes = read_bytes(train(folder));
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    write_bytes(train(folder), bytes);
  }
};

// Skips trailing newlines and takes the text after the newline before them. For "a\nb\n\n", end is
// 2 and start is 1, which gives "b". With no newline, start is npos and end - start wraps to end +
// 1, which gives the whole text; empty text gives "".
std::string last_line(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST(TestCommand, NewThenGreenThenExactlyTheChangedScenarioRedUntilUpdated) {
  ScenarioFolder f;
  const std::string dir = f.root.path().string();
  // No baseline exists yet, so both scenarios count as new rather than passed or failed.
  ToolRun run = run_tool({"test", dir});
  EXPECT_EQ(run.status, 0) << run.err;  // new scenarios do not fail the run
  EXPECT_EQ(last_line(run.out), "0 passed, 0 failed, 2 new") << run.out;

  // `-j 2` runs the two scenarios with a parallelism of two while their baselines are written.
  run = run_tool({"test", dir, "--update", "-j", "2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("--update wrote 2 baselines"), std::string::npos) << run.out;
  // The baseline takes the train source's name without its trailing "-" and sits next to it in the
  // same folder.
  ASSERT_TRUE(fs::exists(f.root / "valdora" / "Valdora_R 3105.baseline.json"));
  const nlohmann::json baseline =
      nlohmann::json::parse(read_bytes(f.root / "valdora" / "Valdora_R 3105.baseline.json"));
  EXPECT_EQ(baseline["build_error"], 0);
  EXPECT_EQ(baseline["sha256"].size(), 3u);
  EXPECT_EQ(baseline["findings"], nlohmann::json::object());  // the example builds without one

  // With both baselines in place and the sources untouched, both scenarios pass.
  run = run_tool({"test", dir});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(last_line(run.out), "2 passed, 0 failed, 0 new") << run.out;

  // One changed source turns exactly that scenario red, with what changed.
  f.edit_train("nested/valdora", "orologio,    8              15",
               "orologio,    8              10");
  // The JUnit report is written inside the scanned folder itself.
  const std::string junit = (f.root / "report.xml").string();
  run = run_tool({"test", dir, "--junit", junit});
  // A single failed scenario makes the whole run exit with status 1.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(last_line(run.out), "1 passed, 1 failed, 0 new") << run.out;
  // The failing scenario is named by its path relative to the scanned folder, and the passing one
  // is still listed below it.
  EXPECT_NE(run.out.find("\nnested/valdora/Valdora_R 3105 FAILED"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("scenario-table file changed"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nvaldora/Valdora_R 3105        passed"), std::string::npos) << run.out;
  const std::string xml = read_bytes(junit);
  EXPECT_NE(xml.find("tests=\"2\" failures=\"1\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<failure message=\"scenario-table file changed\""), std::string::npos) << xml;

  // Only the changed scenario differs from its baseline, so only one file is rewritten. The
  // trailing space in the searched text keeps the plural "baselines" from matching.
  run = run_tool({"test", dir, "--update"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("updated"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--update wrote 1 baseline "), std::string::npos) << run.out;
  EXPECT_EQ(last_line(run_tool({"test", dir}).out), "2 passed, 0 failed, 0 new");
}

TEST(TestCommand, ABrokenBuildOrChangedFindingsNameTheFirstDifferingFinding) {
  ScenarioFolder f;
  const std::string dir = f.root.path().string();
  // Baselines are recorded before the edit, so the edit shows up as a difference from them.
  ASSERT_EQ(run_tool({"test", dir, "--update"}).status, 0);
  // A signal on the slowdown's start cell: the build stops with code 16.
  f.edit_train("valdora", "[segnali]",
               "[segnali]\r\nsegnale,   16000,   2, 4, 1,  0, 0,    1,  3,1,0, 0");
  // `--json` gives a machine-readable report with counts and a per-scenario list of changes.
  ToolRun run = run_tool({"test", dir, "--json"});
  EXPECT_EQ(run.status, 1);
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["failed"], 1);
  EXPECT_EQ(report["passed"], 1);
  // Index 1 is the edited scenario, as the next line checks; nested/valdora is listed first.
  const nlohmann::json& broken = report["scenarios"][1];
  EXPECT_EQ(broken["scenario"], "valdora/Valdora_R 3105");
  EXPECT_EQ(broken["status"], "failed");
  // The changes start with the build code and the metre where the build stopped, and end with the
  // first finding that differs from the baseline.
  const std::vector<std::string> changes = broken["changes"];
  ASSERT_GE(changes.size(), 3u) << run.out;
  EXPECT_EQ(changes[0], "build code 0 -> 16 at 16000 m");
  EXPECT_TRUE(changes.back().starts_with("first: ")) << changes.back();
  EXPECT_NE(changes.back().find("signal on an occupied cell at 16000 m"), std::string::npos)
      << changes.back();
  EXPECT_NE(changes.back().find("[E16]"), std::string::npos);

  // A baseline that is not one fails its scenario with the reason; --update writes it anew.
  write_bytes(f.root / "nested" / "valdora" / "Valdora_R 3105.baseline.json", "{\"build_error\": ");
  run = run_tool({"test", dir});
  EXPECT_NE(run.out.find("the baseline Valdora_R 3105.baseline.json cannot be read"),
            std::string::npos)
      << run.out;
  // `--update` replaces the unreadable baseline and the rebuilt signal's result, after which both
  // scenarios pass again.
  EXPECT_EQ(run_tool({"test", dir, "--update"}).status, 0);
  EXPECT_EQ(last_line(run_tool({"test", dir}).out), "2 passed, 0 failed, 0 new");
}

TEST(TestCommand, TrainSourcesPairWithTheLongestScenarioNameOfTheirFolder) {
  TempFolder root;
  for (const char* name : {"A_linea.txt", "A_B_linea.txt", "A_B_C 1-.txt", "A_X-.txt",
                           "A_B_linea-.txt", "notes.txt"}) {
    write_bytes(root / name, "");
  }
  // Discovery uses only file names, so empty files are enough. Each train source ending in "-.txt"
  // is paired with the longest "_linea.txt" prefix in its folder, and notes.txt matches neither
  // pattern.
  const std::vector<tool::ScenarioSources> found = tool::find_scenarios(root.path());
  // A_B_linea-.txt is the train "linea" of A_B, which cannot be built: the run says so.
  ASSERT_EQ(found.size(), 3u);
  // The results come back in name order: "A_B_C 1", then "A_B_linea", then "A_X".
  EXPECT_EQ(found[0].id, "A_B_C 1");
  EXPECT_EQ(found[0].line.filename(), "A_B_linea.txt");
  EXPECT_EQ(found[0].baseline.filename(), "A_B_C 1.baseline.json");
  EXPECT_EQ(found[1].id, "A_B_linea");
  // A_X has no A_X line, so it falls back to A's line, the longest name that fits.
  EXPECT_EQ(found[2].id, "A_X");
  EXPECT_EQ(found[2].line.filename(), "A_linea.txt");
  // A folder that does not exist makes the command fail with status 1.
  EXPECT_EQ(run_tool({"test", (root / "missing").string()}).status, 1);
}

}  // namespace
}  // namespace scenario::testing
