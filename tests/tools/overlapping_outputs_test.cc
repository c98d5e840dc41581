/*
 * Checks that compile, plot and view refuse to write an output onto another output or onto a file
 * they read, and that a refusal writes nothing. The first test fills a folder with sources, a copy
 * carrying a profile file's name, and a link in links/ carrying a table file's name, then runs
 * compile with arguments that make two targets meet. After every run the folder listings and the
 * sources' bytes must be unchanged. The second test shows that the sources' own folder works as
 * output when no names clash, and the third gives plot and view their own inputs as the output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

namespace fs = std::filesystem;

// A build whose files would land on each other or on a source is refused before anything is
// written: the train code "linea" names the grid file like the profile file, and a source can
// carry the name of a binary file in the output folder (also through a link).
TEST(OverlappingOutputsTest, CompileRefusesOutputsThatAreTheSameFile) {
  TempFolder folder;
  const std::string line = crlf_lines(small_line_source());
  const std::string train = crlf_lines(small_train_source());
  write_bytes(folder / k_small_line, line);
  write_bytes(folder / k_small_train, train);
  // With no --train-code, this name gives the train code "linea", so the grid file would be named
  // like the profile file.
  write_bytes(folder / "Small_linea-.txt", train);
  // The line source's text stored under a profile file's name, so writing the profile into this
  // folder would land on it.
  write_bytes(folder / "Small_linea.dat", line);
  fs::create_directory(folder / "links");
  // The link carries a table file's name but points at the train source, so writing the table into
  // links/ would write through to that source.
  fs::create_symlink(folder / k_small_train, folder / "links" / "Small_TX 1.sim");
  const std::string l = (folder / k_small_line).string();
  const std::string t = (folder / k_small_train).string();
  // No refused run may create this folder; the listing comparison below would catch it.
  const std::string out = (folder / "out").string();
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"train code linea",
       {"--line", l, "--train", t, "--train-code", "linea", "--out", out},
       "out/Small_linea.dat: the grid file and the profile file would be the same file; nothing "
       "was written"},
      {"train code linea without profile",
       {"--line", l, "--train", t, "--train-code", "linea", "--no-profile", "--out", out},
       "the grid file and the profile file would be the same file"},
      {"train code linea from the file name",
       {"--line", l, "--train", (folder / "Small_linea-.txt").string(), "--out", out},
       "the grid file and the profile file would be the same file"},
      {"profile over the line source",
       {"--line", (folder / "Small_linea.dat").string(), "--train", t, "--scenario", "Small",
        "--out", (folder / "sub" / "..").string()},
       "Small_linea.dat: the profile file would be written over the line source"},
      {"table over a link to the train source",
       {"--line", l, "--train", t, "--out", (folder / "links").string()},
       "Small_TX 1.sim: the scenario-table file would be written over the train source"},
  };
  // sub must exist for "sub/.." to lead back to the folder, so the profile target equals the line
  // source only as a file, not as a path string.
  fs::create_directory(folder / "sub");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"compile"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The listing is taken before each run, so every refusal is checked against the folder exactly
    // as it stood just before.
    const auto before = folder_entries(folder.path());
    const ToolRun run = run_tool(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(folder_entries(folder.path()), before);
    // The link must still be there and must not have been replaced by a written table file.
    EXPECT_EQ(folder_entries(folder / "links"), std::vector<std::string>{"Small_TX 1.sim"});
    // Checking the bytes also covers a write that goes through the link onto the train source.
    EXPECT_EQ(read_bytes(folder / k_small_train), train);
    EXPECT_EQ(read_bytes(folder / "Small_linea.dat"), line);
  }
}

// The sources' own folder is a fine output folder when no name clashes.
TEST(OverlappingOutputsTest, CompileIntoTheSourcesFolderLeavesTheSources) {
  TempFolder folder;
  write_bytes(folder / k_small_line, crlf_lines(small_line_source()));
  write_bytes(folder / k_small_train, crlf_lines(small_train_source()));
  const ToolRun run =
      run_tool({"compile", "--line", (folder / k_small_line).string(), "--train",
                (folder / k_small_train).string(), "--out", folder.path().string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The two sources stay beside the three binary files, and nothing else is created.
  EXPECT_EQ(folder_entries(folder.path()),
            (std::vector<std::string>{"Small_TX 1-.txt", "Small_TX 1.dat", "Small_TX 1.sim",
                                      "Small_linea.dat", "Small_linea.txt"}));
}

// plot and view never write over a file they read.
TEST(OverlappingOutputsTest, PlotAndViewRefuseToWriteOverTheirOwnInput) {
  TempFolder folder;
  write_hand_built(folder.path());
  const std::string grid = read_bytes(folder / k_hand_grid);
  const std::string profile = read_bytes(folder / k_hand_profile);
  for (const auto& [command, made] :
       {std::pair<std::string, std::string>{"plot", "the picture is drawn from"},
        std::pair<std::string, std::string>{"view", "the page is made from"}}) {
    // The second target reaches the profile through ".", so the refusal has to compare files
    // rather than the path strings.
    for (const std::string& target :
         {(folder / k_hand_grid).string(), (folder / "." / k_hand_profile).string()}) {
      SCOPED_TRACE(command + " " + target);
      // --dir names the folder of binary files that plot and view read, and here --out points at
      // one of those files.
      const ToolRun run = run_tool({command, "--dir", folder.path().string(), "--out", target});
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("a binary file " + made + "; nothing was written"), std::string::npos)
          << run.err;
    }
  }
  // Both files must still hold their bytes after all four refused runs.
  EXPECT_EQ(read_bytes(folder / k_hand_grid), grid);
  EXPECT_EQ(read_bytes(folder / k_hand_profile), profile);
}

}  // namespace
}  // namespace scenario::testing
