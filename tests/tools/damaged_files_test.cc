/*
 * Checks that the tool's dump command rejects damaged binary files of the hand-built scenario. A
 * rejected file gives exit status 1 and nothing on standard output, and standard error names both
 * the file and the reason. Each Damage case passes one good file through a change function and may
 * keep the scenario-table file beside it. The case is then dumped both as text and with --json,
 * where the document must list no file and exactly one error. Two more tests cover a file that
 * matches no kind and a file that does not exist.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

/// A file of the hand-built scenario, damaged, put beside or instead of the others.
struct Damage {
  const char* what;
  const char* source;  // the good file it starts from
  const char* target;  // the name it is written under
  // Takes the good file's bytes and returns the damaged bytes that are written under target.
  std::string (*change)(std::string);
  bool keep_table;  // leave the scenario-table file beside it
  const char* message;
};

std::string cut_one_byte(std::string b) {
  b.pop_back();
  return b;
}
std::string cut_one_cell(std::string b) {
  // Removes one whole 15-byte cell, so a grid stays a whole number of cells but holds one fewer
  // than the table's line length needs.
  b.resize(b.size() - 15);
  return b;
}
std::string add_one_cell(std::string b) {
  return b + std::string(15, '\0');
}
std::string add_one_byte(std::string b) {
  return b + '\0';
}
std::string cut_half(std::string b) {
  // Keeps half the bytes plus three, which is shorter than the original for any file longer than
  // six bytes.
  b.resize(b.size() / 2 + 3);
  return b;
}
std::string no_format_marker(std::string b) {
  b[15 + 1] = 0;  // cell 1, value_a low byte
  b[15 + 2] = 0;
  return b;
}
std::string bad_tag(std::string b) {
  b[0] = 7;
  return b;
}
std::string empty(std::string) {
  return "";
}

TEST(DamagedFilesTest, GiveAClearErrorAndNoDump) {
  // The first message follows from a good grid of 341 cells, which is 5115 bytes: one byte less is
  // 5114 = 340 × 15 + 14.
  const Damage cases[] = {
      {"grid cut by a byte", k_hand_grid, k_hand_grid, cut_one_byte, true,
       "not a valid grid file: grid file: 5114 bytes is not a whole number of 15-byte cells "
       "(340 cells and 14 bytes more)"},
      {"grid cut by a whole cell", k_hand_grid, k_hand_grid, cut_one_cell, true,
       "grid file: 340 cells, but the line length 10000 m of the scenario-table file beside it "
       "needs 341 (cells 0 to 340)"},
      {"grid extended by a cell", k_hand_grid, k_hand_grid, add_one_cell, true,
       "grid file: 342 cells, but the line length 10000 m"},
      {"grid without format marker", k_hand_grid, k_hand_grid, no_format_marker, true,
       "cell 1 must hold the format marker 5121 in value_a, but holds 0"},
      {"empty grid", k_hand_grid, k_hand_grid, empty, true,
       "0 cells; a grid has at least cells 0 and 1"},
      {"table cut", k_hand_table, k_hand_table, cut_half, false,
       "not a valid scenario-table file: scenario-table file is cut short: slot 43 of 87"},
      {"table extended", k_hand_table, k_hand_table, add_one_byte, false,
       "1 bytes follow the 87th record"},
      {"profile cut inside an element", k_hand_profile, k_hand_profile, cut_one_byte, false,
       "profile file is cut short: element 34001 needs 2 bytes at offset 339962"},
      {"profile with a foreign tag", k_hand_profile, k_hand_profile, bad_tag, false,
       "element 0 at offset 0 has the tag 7"},
      {"profile of another line beside the table", k_hand_profile, k_hand_profile, cut_one_cell,
       true, "profile file is cut short"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    TempFolder good;
    write_hand_built(good.path());
    TempFolder folder;
    // Grid cases check their cell count against the line length of the table beside them, so they
    // need the table copied; the table cases and most profile cases are dumped alone.
    if (d.keep_table) {
      write_bytes(folder / k_hand_table, read_bytes(good / k_hand_table));
    }
    write_bytes(folder / d.target, d.change(read_bytes(good / d.source)));
    // The empty format runs the plain text dump and the other adds --json; in both, standard error
    // must name the reason and the file.
    for (const char* format : {"", "--json"}) {
      std::vector<std::string> args = {"dump", (folder / d.target).string()};
      if (*format != '\0') {
        args.push_back(format);
      }
      const ToolRun run = run_tool(args);
      EXPECT_EQ(run.status, 1);
      if (*format == '\0') {
        EXPECT_TRUE(run.out.empty()) << run.out.substr(0, 300);
      } else {
        // The document holds no file and names the bad one.
        const nlohmann::json document = nlohmann::json::parse(run.out);
        EXPECT_TRUE(document.at("files").empty());
        ASSERT_EQ(document.at("errors").size(), 1u);
        EXPECT_EQ(document["errors"][0].at("file"), (folder / d.target).string());
        EXPECT_NE(document["errors"][0].at("message").get<std::string>().find(d.message),
                  std::string::npos);
      }
      EXPECT_NE(run.err.find(d.message), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(d.target), std::string::npos) << "names the file: " << run.err;
    }
  }
}

TEST(DamagedFilesTest, AFileThatIsNoKindByNameOrContentGetsEveryKindsReason) {
  TempFolder folder;
  // The text is 27 bytes, one 15-byte cell and 12 bytes more, so the grid reader rejects it by
  // size; with no kind matched, each reader's own reason is expected on standard error.
  write_bytes(folder / "notes.txt", "riferimento fine del file\r\n");
  const ToolRun run = run_tool({"dump", (folder / "notes.txt").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.empty());
  for (const char* reason : {"notes.txt: not a scenario's binary file by its content",
                             "scenario-table file is cut short", "grid file: 27 bytes",
                             "profile file: element 0 at offset 0 has the tag"}) {
    EXPECT_NE(run.err.find(reason), std::string::npos) << reason << "\n" << run.err;
  }
}

TEST(DamagedFilesTest, AMissingFileIsNamed) {
  TempFolder folder;
  // A path that does not exist still gives status 1, with an error that names the file.
  const ToolRun run = run_tool({"dump", (folder / "Gone_HX 1.dat").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Gone_HX 1.dat: cannot open"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace scenario::testing
