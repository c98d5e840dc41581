/*
 * Tests the `dump` command on the grid, table and profile files of a hand-built scenario, in its
 * text, JSON and CSV forms. The fixture writes those files into a fresh folder before each test
 * and keeps the built state, so expected values can come from what was built. The JSON form must
 * be lossless: read back through `read_dump_document` and encoded again, it must give each file
 * byte for byte. Further tests cover a slot text shared by many items, files recognised by content
 * when their names mislead, a mix of good and bad files, and refused command lines.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "output/binary_files.h"
#include "readback/dump_document.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

using nlohmann::json;

// Each test gets its own folder, filled in SetUp before the test body runs; `state_` is the
// scenario as built, for values a test compares with instead of fixing them.
class DumpTest : public ::testing::Test {
 protected:
  void SetUp() override { state_ = write_hand_built(folder_.path()); }
  // Only joins the name to the folder, so it also gives paths of files that do not exist, as the
  // missing-file test needs.
  std::string file(const char* name) const { return (folder_ / name).string(); }

  TempFolder folder_;
  BuildState state_;
};

// Every fact must be a substring of the text dump, so the column padding in each line is part of
// what is checked.
TEST_F(DumpTest, TextOfTheGridShowsEveryItemDecodedAndTheStretchesAsRuns) {
  const ToolRun run = run_tool({"dump", file(k_hand_grid)});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& out = run.out;
  for (const char* fact : {
           "341 cells (0 to 340)",
           "cell 1: format marker 5121",
           // The signal at 7600 m, its packed fields split back.
           "cell   153      7600 m  signal  s1=4  d1=3  s2=1  d2=1  s3=0  d3=0  rapp=0  sx=2  "
           "dx=1  open_delay=0",
           "cell    61      3000 m  signal  s1=5  d1=2  s2=0  d2=0  s3=0  d3=0  rapp=1  sx=2  "
           "dx=0  open_delay=113",
           "cell    60      2950 m  speed-indicator board  vas=140  vad=140  vbs=160  vbd=160  "
           "vcs=170  vcd=170  strisces=0  strisced=0",
           "cell     9       500 m  station marker  slot=1  \"ALFA\"",
           "cell   126      6350 m  station marker  slot=2  \"BETA \xC3\x88\"",
           "cell   196      9750 m  location board  slot=80  \"(Km 208+500)\"",
           "cell    76      3750 m  slowdown warning board  speed_kmh=60",
           "cell   100      4950 m  slowdown start  speed_kmh=60",
           "cell   104      5150 m  slowdown end  speed_kmh=60",
           "cell    72      3600 m  warning approach cell  order=4",
           "cell    95      4750 m  speed marker  speed_kmh=180",
           "cell   163      8150 m  mountain marker",
           // Runs, not cells.
           "speed_limit (km/h):\n    cells     0 to    79  (       0 to     4000 m): 115\n"
           "    cells    80 to   337  (    4000 to    16900 m): 150\n",
           "gradient (per mille):\n    cells     0 to    99  (       0 to     5000 m): 0\n"
           "    cells   100 to   337  (    5000 to    16900 m): 6\n",
           "terrain (mountain type):\n    cells   160 to   179  (    8000 to     9000 m): 1\n",
       }) {
    // On failure the whole output is printed, so the missing fact can be compared with what was
    // written.
    EXPECT_NE(out.find(fact), std::string::npos) << "missing: " << fact << "\nin:\n" << out;
  }
  // Cell 0 holds no item, so no line starts with its number: cells appear only when they hold an
  // item, and the stretches appear only as runs of equal values, such as speed limit 115 over
  // cells 0 to 79, then 150 over 80 to 337.
  EXPECT_EQ(out.find("cell     0 "), std::string::npos) << "empty cells are not items";
}

// The table's text form has one line per used slot, giving the role the slot plays and its decoded
// members; slot 3 is unused, so it has no line.
TEST_F(DumpTest, TextOfTheTableShowsOneLinePerUsedSlotWithItsRole) {
  const ToolRun run = run_tool({"dump", file(k_hand_table)});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* fact : {
           "slot  1  station \"ALFA\"  type 8  at 0 m  extent -500 to 500 m  time 14:03:00",
           "slot  2  station \"BETA \xC3\x88\"  type 2  at 6000 m  extent 5650 to 6350 m  time "
           "14:55:00",
           "slot 80  location board \"(Km 208+500)\"",
           "slot 81  progressive entry  first_m=0  second_m=111000  flag=0",
           "slot 84  general values  braked_mass_percent=135  line_length_m=10000  cars=12",
           "slot 85  line identity \"Handmade\"  background_uno=1",
           "format_marker=610",
           "(integrity code matches the identity)",
           "slot 86  train identity \"HX 1\"  repetition_start_m=0  repetition_end_m=9000  "
           "repetition_codes=4  sand=60",
           "(clock 14:02:45)",
       }) {
    EXPECT_NE(run.out.find(fact), std::string::npos) << "missing: " << fact << "\nin:\n" << run.out;
  }
  EXPECT_EQ(run.out.find("slot  3"), std::string::npos) << "unused slots are left out";
}

TEST_F(DumpTest, TextOfTheProfileGivesItsSize) {
  const ToolRun run = run_tool({"dump", file(k_hand_profile)});
  ASSERT_EQ(run.status, 0) << run.err;
  // The profile runs from metre 0 to 17000, while the table's general values give a line length of
  // 10000 m; the dump states both.
  EXPECT_NE(run.out.find("metres 0 to 17000 (line length 10000 m"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("computed metres: 16999"), std::string::npos) << run.out;
  // 1000 curve steps of 0.001 rad turn the line by about 57.3 degrees to the right.
  EXPECT_NE(run.out.find("total curvature: 57.3 degrees (net turn 57.3"), std::string::npos)
      << run.out;
}

// All three files are dumped in one run; `files` keeps the order of the command line, and each
// entry names its kind.
TEST_F(DumpTest, JsonIsLosslessForEveryFile) {
  const ToolRun run =
      run_tool({"dump", "--json", file(k_hand_grid), file(k_hand_table), file(k_hand_profile)});
  ASSERT_EQ(run.status, 0) << run.err;
  const json document = json::parse(run.out);
  ASSERT_EQ(document.at("files").size(), 3u);
  const json& grid = document["files"][0];
  const json& table = document["files"][1];
  const json& profile = document["files"][2];
  EXPECT_EQ(grid.at("kind"), "grid");
  EXPECT_EQ(table.at("kind"), "table");
  EXPECT_EQ(profile.at("kind"), "profile");

  // Read back into the model and written again: byte for byte the files the build wrote.
  const tool::DumpDocument back = tool::read_dump_document(run.out);
  ASSERT_EQ(back.files.size(), 3u);
  EXPECT_EQ(encode_grid(back.files[0].grid), read_bytes(folder_ / k_hand_grid));
  EXPECT_EQ(encode_table(back.files[1].table), read_bytes(folder_ / k_hand_table));
  EXPECT_EQ(encode_profile(back.files[2].plan), read_bytes(folder_ / k_hand_profile));

  // The decoded view stands beside the members.
  EXPECT_EQ(grid.at("format_marker"), 5121);
  bool found_signal = false;
  for (const json& item : grid.at("items")) {
    // Cell 153 is the signal also checked in the text dump: its decoded name, position and first
    // field appear beside its raw members.
    if (item.at("cell") == 153) {
      found_signal = true;
      EXPECT_EQ(item.at("item"), "signal");
      EXPECT_EQ(item.at("position_m"), 7600);
      EXPECT_EQ(item.at("values").at("s1"), 4);
    }
  }
  EXPECT_TRUE(found_signal);
  // Members come in the order a person reads them: a cell's as the file holds them, an item's
  // values as they are decoded.
  const auto ordered_grid = nlohmann::ordered_json::parse(run.out)["files"][0];
  auto names = [](const nlohmann::ordered_json& object) {
    std::vector<std::string> out;
    for (const auto& [name, value] : object.items()) {
      out.push_back(name);
    }
    return out;
  };
  EXPECT_EQ(names(ordered_grid["cells"][0]),
            (std::vector<std::string>{"cell", "kind", "value_a", "value_b", "value_c", "value_d",
                                      "open_delay", "approach", "terrain", "speed_limit",
                                      "gradient", "adhesion"}));
  for (const auto& item : ordered_grid["items"]) {
    if (item["cell"] == 153) {
      EXPECT_EQ(names(item["values"]),
                (std::vector<std::string>{"s1", "d1", "s2", "d2", "s3", "d3", "rapp", "sx", "dx",
                                          "open_delay"}));
    }
  }
  // Slots are indexed by slot number, as index 2 holding the station at slot 2 shows; slot 79
  // carries a `text_hex` member and slot 80 carries none.
  EXPECT_EQ(table.at("slots")[79].at("text_hex"), "6f646420812062797465");
  EXPECT_FALSE(table.at("slots")[80].contains("text_hex"));
  EXPECT_EQ(table.at("slots")[2].at("text"), "BETA \xC3\x88");
}

/// How many times `part` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& part) {
  // The search restarts one byte past each match, so overlapping matches count too; the outputs
  // here keep each copy of the text between other characters, so each copy counts once.
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// A slot's text that many items name is written once and referred to: the output stays in
// proportion to the files (130 boards naming one text of 60,000 bytes would otherwise repeat it
// 130 times).
TEST(DumpOutput, ASlotTextThatManyItemsNameIsWrittenOnce) {
  // Slot 80 gets a 60,000-byte text, and cells 200 to 329, 130 of them, become location boards
  // naming slot 80, beside the board that already names it at cell 196.
  TempFolder folder;
  BuildState state = hand_built_scenario();
  const std::string text(60000, 'x');
  state.scenario_table[80].text = text;
  for (std::int64_t cell = 200; cell < 330; ++cell) {
    state.track_grid.at(cell).kind = k_kind_location_board;
    state.track_grid.at(cell).value_a = 80;
  }
  // The changed state is written to files before the dump, so the command reads the large text
  // from disk.
  write_binary_files(state, Workspace{real_file_system(), folder.path()});
  const std::string grid = (folder / k_hand_grid).string();

  ToolRun run = run_tool({"dump", "--json", grid, (folder / k_hand_table).string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The grid's "slot_texts" and the table's "slots" and "used_slots".
  EXPECT_EQ(occurrences(run.out, text), 3u);
  const json document = json::parse(run.out);
  EXPECT_EQ(document["files"][0]["slot_texts"]["80"], text);
  // The grid's `slot_texts` map is keyed by slot number as a string; items carry no text of their
  // own, only their slot.
  EXPECT_EQ(document["files"][0]["slot_texts"]["79"], "odd \xEF\xBF\xBD byte");
  for (const json& item : document["files"][0]["items"]) {
    EXPECT_FALSE(item.contains("text")) << item.dump();
  }

  // In the text form the text is printed once, at the first board naming the slot, and each later
  // board refers back to that cell.
  run = run_tool({"dump", grid});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(occurrences(run.out, text), 1u);
  EXPECT_NE(run.out.find("cell   200      9950 m  location board  slot=80  (the text shown at "
                         "cell 196)\n"),
            std::string::npos);

  // The grid's CSV form prints no slot text at all, only the members and their decoded values.
  run = run_tool({"dump", "--csv", grid});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(occurrences(run.out, text), 0u);

  // The plot reads the same folder; no label may hold 121 x's in a row, so each name drawn from
  // the long text is cut short.
  run = run_tool({"plot", "--dir", folder.path().string(), "--out", (folder / "p.svg").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Names in the picture are cut to what a label can show.
  EXPECT_EQ(occurrences(read_bytes(folder / "p.svg"), std::string(121, 'x')), 0u);
}

// `getline` splits on line feeds, and a final line feed adds no empty row, so a CSV of a header
// and 341 cells gives 342 rows.
std::vector<std::string> rows_of(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) {
    rows.push_back(row);
  }
  return rows;
}

// The grid's CSV has one row per cell after the header; row `1 + n` is cell n.
TEST_F(DumpTest, CsvGivesOneRowPerCellWithEveryMemberAndItsDecodedValue) {
  const ToolRun run = run_tool({"dump", "--csv", file(k_hand_grid)});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  const std::vector<std::string> rows = rows_of(run.out);
  ASSERT_EQ(rows.size(), 342u);  // header and 341 cells
  EXPECT_EQ(rows[0],
            "cell,position_m,kind,item,value_a,value_b,value_c,value_d,decoded,open_delay,"
            "approach,terrain,speed_limit,speed_limit_kmh,gradient,gradient_per_mille,adhesion");
  // Stored 30 is 150 km/h, stored 106 is 6 per mille.
  EXPECT_EQ(rows[1 + 153],
            "153,7600,1,\"signal\",43,11,0,7,\"s1=4 d1=3 s2=1 d2=1 s3=0 d3=0 rapp=0 sx=2 dx=1 "
            "open_delay=0\",0,0,0,30,150,106,6,100");
  // Cell 1 holds the format marker in value_a; its value_b comes from the built state. Its speed
  // limit is stored as 23 and shown as 115, five times the stored value, and its gradient is
  // stored as 100 and shown as 0.
  EXPECT_EQ(rows[1 + 1], "1,50,0,\"\",5121," + std::to_string(state_.track_grid.at(1).value_b) +
                             ",0,0,\"\",0,0,0,23,115,100,0,100");
  // The last cell is empty: a stored gradient of 0 decodes as -100 per mille, the same offset that
  // turns stored 106 into 6.
  EXPECT_EQ(rows[1 + 340], "340,17000,0,\"\",0,0,0,0,\"\",0,0,0,0,0,0,-100,0");
}

// The table's CSV has a header and one row for each slot from 0 to 86, 88 rows in all; the
// profile's has a header and one row for each metre from 0 to 17000, 17002 rows in all.
TEST_F(DumpTest, CsvOfTheTableAndTheProfileDecodeBesideTheMembers) {
  ToolRun run = run_tool({"dump", "--csv", file(k_hand_table)});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> rows = rows_of(run.out);
  ASSERT_EQ(rows.size(), 88u);
  // Each station row gives the slot's raw members, then all of them decoded in one quoted field,
  // which ends with the time in seconds read as a clock time.
  EXPECT_EQ(rows[1 + 2],
            "2,station,2,5650,6350,6000,0,\"BETA \xC3\x88\",1,1,4,1,1,0,99,0,0,53700,\"type=2 "
            "start_m=5650 end_m=6350 position_m=6000 time_s=53700 flag_b=0 byte_4=0 byte_3=0 "
            "word_1=1 word_2=1 byte_1=0 word_3=4 word_4=1 word_5=1 byte_2=99 time=14:55:00\"");
  EXPECT_EQ(rows[1 + 84],
            "84,general values,0,135,10000,12,0,\"\",0,0,0,0,0,0,0,0,0,0,\"braked_mass_percent=135 "
            "line_length_m=10000 cars=12\"");
  run = run_tool({"dump", "--csv", file(k_hand_profile)});
  ASSERT_EQ(run.status, 0) << run.err;
  rows = rows_of(run.out);
  ASSERT_EQ(rows.size(), 17002u);
  EXPECT_EQ(rows[0], "metre,x_tag,x_kind,x,y_tag,y_kind,y");
  EXPECT_EQ(rows[1 + 1], "1,2,integer,0,2,integer,1");
  EXPECT_EQ(rows[1 + 2], "2,5,real,0,5,real,2");
  // Metre 17000 holds no value, so its kinds are "empty" and its x and y fields are left blank.
  EXPECT_EQ(rows[1 + 17000], "17000,0,empty,,0,empty,");
}

// Each file is copied under a name whose extension says another kind of file, or no kind at all;
// it must still be decoded by what it holds, and the output must say what the name claimed.
TEST_F(DumpTest, ARenamedFileIsReadAsWhatItHolds) {
  struct Case {
    const char* source;
    const char* renamed;
    const char* read_as;
    const char* fact;  // what only the right decoder prints
  };
  const Case cases[] = {
      {k_hand_table, "Other_HX 1.dat",
       "scenario-table file (recognised by its content; the name says grid file)",
       "slot  1  station \"ALFA\""},
      {k_hand_grid, "Other_HX 1.sim",
       "grid file (recognised by its content; the name says scenario-table file)",
       "cell 1: format marker 5121"},
      {k_hand_profile, "Other_HX 1.dat",
       "profile file (recognised by its content; the name says grid file)",
       "computed metres: 16999"},
      {k_hand_grid, "grid backup.bin",
       "grid file (recognised by its content; the name does not say)",
       "cell   153      7600 m  signal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renamed);
    TempFolder other;
    write_bytes(other / c.renamed, read_bytes(folder_ / c.source));
    ToolRun run = run_tool({"dump", (other / c.renamed).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // `rfind` at position 0 checks a prefix: the "read as" line must come first in the text
    // output.
    EXPECT_EQ(run.out.rfind(std::string(c.renamed) + ": read as " + c.read_as + "\n", 0), 0u)
        << run.out.substr(0, 200);
    EXPECT_NE(run.out.find(c.fact), std::string::npos) << run.out.substr(0, 400);
    run = run_tool({"dump", "--json", (other / c.renamed).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(json::parse(run.out)["files"][0].at("read_as"), c.read_as);
    run = run_tool({"dump", "--csv", (other / c.renamed).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // In the CSV form the "read as" note goes to standard error, so standard output holds only CSV
    // rows.
    EXPECT_NE(run.err.find(std::string("read as ") + c.read_as), std::string::npos) << run.err;
  }
}

// A missing file and a cut-short table are named among good files: the good ones are still dumped,
// the bad ones reported, and the run ends with status 1.
TEST_F(DumpTest, SeveralFilesShowTheGoodOnesAndNameTheBadOnes) {
  const std::string missing = file("Gone_HX 1.dat");
  const std::string cut = file("Cut_HX 1.sim");
  // The first 100 bytes of the table under a grid-style name; the error calls it a scenario-table
  // file, so it is still recognised by its content.
  write_bytes(cut, read_bytes(folder_ / k_hand_table).substr(0, 100));
  ToolRun run = run_tool({"dump", file(k_hand_table), missing, cut, file(k_hand_grid)});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("slot  1  station \"ALFA\""), std::string::npos);
  EXPECT_NE(run.out.find("341 cells (0 to 340)"), std::string::npos);
  EXPECT_NE(run.err.find("Gone_HX 1.dat: cannot open"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Cut_HX 1.sim: not a valid scenario-table file"), std::string::npos)
      << run.err;

  // In JSON the good files fill `files` and the bad ones fill `errors`, each in command-line order
  // with its path and message.
  run = run_tool({"dump", "--json", file(k_hand_table), missing, cut, file(k_hand_grid)});
  EXPECT_EQ(run.status, 1);
  const json document = json::parse(run.out);
  ASSERT_EQ(document.at("files").size(), 2u);
  EXPECT_EQ(document["files"][0].at("kind"), "table");
  EXPECT_EQ(document["files"][1].at("kind"), "grid");
  ASSERT_EQ(document.at("errors").size(), 2u);
  EXPECT_EQ(document["errors"][0].at("file"), missing);
  EXPECT_EQ(document["errors"][1].at("file"), cut);
  EXPECT_NE(document["errors"][1].at("message").get<std::string>().find("cut short"),
            std::string::npos);
}

// Each of these command lines is refused with status 2 and a message on standard error.
TEST_F(DumpTest, WrongCommandLinesAreRefusedWithTheirUse) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"dump"}, "name at least one FILE"},
      {{"dump", "--json", "--csv", "x.dat"}, "--json and --csv exclude each other"},
      {{"dump", "--csv", "a.dat", "b.dat"}, "--csv takes one FILE"},
      {{"dump", "--yaml", "a.dat"}, "unknown option --yaml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Standard output must be empty unless `--json` was given, in which case it holds the refusal
    // too.
    const ToolRun run = run_tool(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // With --json the refusal is a JSON object on standard output too.
    EXPECT_EQ(run.out.empty(), std::find(c.args.begin(), c.args.end(), "--json") == c.args.end())
        << run.out;
  }
}

}  // namespace
}  // namespace scenario::testing
