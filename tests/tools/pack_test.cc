/*
 * Tests the pack command of the scenario tool from start to finish. The fixture writes the
 * hand-built scenario's three binary files, runs dump --json on them and keeps the printed text.
 * Each test then edits, re-prints or replaces that text before running pack on it in a fresh
 * temporary folder. A successful run must rebuild the original files byte for byte and print one
 * line naming them. A refused document must end with status 1, a short message on stderr, nothing
 * on stdout and no file written. Further tests cover replacing earlier files as one set, escaping
 * names in the success line, untagged plan elements and running out of memory.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/test_support.h"
#include "tools/tool_fixture.h"
#include "tools/whole_reals.h"

namespace scenario::testing {
namespace {

using nlohmann::json;

// The files in the order dump is given them, which is also the order in which pack names them in
// its success line: profile, table, grid.
const char* const k_hand_files[] = {k_hand_profile, k_hand_table, k_hand_grid};

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own copy of the hand-built files in built_; these stay the reference that
    // every rebuilt file is compared with.
    write_hand_built(built_.path());
    std::vector<std::string> args = {"dump", "--json"};
    for (const char* name : k_hand_files) {
      args.push_back((built_ / name).string());
    }
    const ToolRun run = run_tool(args);
    // A fatal failure in SetUp stops the test before its body runs, so no test works on an empty
    // dump.
    ASSERT_EQ(run.status, 0) << run.err;
    // Kept exactly as printed; tests that need other spellings derive them from this text.
    dumped_ = run.out;
  }

  /// Packs `document` into a fresh folder and expects the three files byte for byte.
  void expect_packed_as_built(const std::string& document) {
    TempFolder out;
    write_bytes(out / "files.json", document);
    const ToolRun run =
        run_tool({"pack", (out / "files.json").string(), "--out", (out / "rebuilt").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The line names each written file in document order, followed by the output folder.
    EXPECT_EQ(run.out, "wrote Handmade_linea.dat, Handmade_HX 1.sim, Handmade_HX 1.dat in " +
                           (out / "rebuilt").string() + "\n");
    for (const char* name : k_hand_files) {
      SCOPED_TRACE(name);
      // Each file of the set is checked on its own, and the trace names the one that differs.
      EXPECT_EQ(read_bytes(out / "rebuilt" / name), read_bytes(built_ / name));
    }
  }

  TempFolder built_;
  std::string dumped_;
};

TEST_F(PackTest, WritesTheFilesDumpReadByteForByte) {
  expect_packed_as_built(dumped_);
}

TEST_F(PackTest, EveryPlanElementCarriesItsKindThroughAToolThatWritesWholeRealsAsIntegers) {
  // The first file is the profile; each plan element is a pair [tag, value], with tag 0 for empty
  // (value null), 2 for an integer and 5 for a real.
  json document = json::parse(dumped_);
  const json& y = document["files"][0]["points"]["y"];
  EXPECT_EQ(y[1], json::parse("[2, 1]"));    // metre 1: an integer
  // A whole real keeps its tag 5 and is printed as 2.0, which sets it apart from the integer 1 at
  // metre 1.
  EXPECT_EQ(y[2], json::parse("[5, 2.0]"));  // metre 2: a real, whole
  EXPECT_EQ(y[17000], json::parse("[0, null]"));
  // Over a thousand whole reals are rewritten, so the tag is the only thing left that tells pack
  // these elements are reals.
  EXPECT_GT(whole_reals_as_integers(document), 1000u);
  // After rewriting, the value is spelled as an integer, yet the pack below must still write a
  // real there, because the tag is 5.
  EXPECT_EQ(document["files"][0]["points"]["y"][2], json::parse("[5, 2]"));
  expect_packed_as_built(document.dump());
}

TEST_F(PackTest, SurvivesJq) {
  TempFolder folder;
  write_bytes(folder / "dumped.json", dumped_);
  // std::system returns 0 only if the shell ran jq and jq succeeded, so this test needs jq on the
  // PATH.
  ASSERT_EQ(std::system(("jq . " + shell_quoted(folder / "dumped.json") + " > " +
                         shell_quoted(folder / "through_jq.json"))
                            .c_str()),
            0);
  const std::string through_jq = read_bytes(folder / "through_jq.json");
  // The text jq wrote must differ from dump's, or this test would only repeat
  // WritesTheFilesDumpReadByteForByte.
  EXPECT_NE(through_jq, dumped_);
  expect_packed_as_built(through_jq);
}

/// The document with one change made to it.
std::function<std::string(const std::string&)> edited(void (*change)(json&)) {
  // The document is parsed, changed, then printed again in dump()'s compact layout, which also
  // differs from dump's own printing.
  return [change](const std::string& dumped) {
    json document = json::parse(dumped);
    change(document);
    return document.dump();
  };
}

std::function<std::string(const std::string&)> replaced_by(const std::string& text) {
  // The dump is ignored; the case packs this text alone.
  return [text](const std::string&) { return text; };
}

/// The document with the first `"value_a": 0` of the grid's cells written as `raw`, bytes that
/// a JSON library would not write (or not parse).
std::function<std::string(const std::string&)> value_a_written_as(const std::string& raw) {
  // Edits the raw text so the bytes reach pack exactly as given, without passing through a JSON
  // library. It finds the "cells" key that follows the grid's kind, then the first "value_a": 0
  // after it, and puts raw in place of the 0. This relies on dump printing one space after the
  // colon, and on cell 0 of the grid holding 0 in value_a, which is why the expected messages name
  // cells[0].value_a.
  return [raw](const std::string& dumped) {
    const std::size_t cells = dumped.find("\"cells\"", dumped.find("\"kind\": \"grid\""));
    const std::string member = "\"value_a\": 0";
    const std::size_t at = dumped.find(member, cells);
    return dumped.substr(0, at) + "\"value_a\": " + raw + dumped.substr(at + member.size());
  };
}

/// A document of one profile whose x row holds `elements` empty elements.
std::string profile_document(std::size_t elements) {
  // Built as text, not through the JSON library. For example, elements = 2 gives "x":
  // [[0,null],[0,null]] and "y": [], under the file name Long_linea.dat.
  std::string out = R"({"files": [{"file": "Long_linea.dat", "kind": "profile", "points": {"x": [)";
  for (std::size_t i = 0; i < elements; ++i) {
    out += i == 0 ? "[0,null]" : ",[0,null]";
  }
  // The y row is left empty. With a row of 1,007,002 elements, the case below expects the element
  // limit to stop pack at x[1007001], before the two rows' lengths are compared.
  return out + R"(], "y": []}}]})";
}

TEST_F(PackTest, RefusesADocumentItCannotWriteExactlyAndWritesNothing) {
  // One document pack must refuse: a label for the trace, how to derive the document from the
  // dump, and a part of the expected message on stderr.
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> change;
    const char* message;
  };
  const Case cases[] = {
      // Not dump's document.
      {"not JSON", [](const std::string& d) { return d.substr(0, d.size() / 2); }, "not JSON"},
      {"not dump's document", replaced_by("{\"cells\": []}"),
       "not a document of 'scenario_tool dump --json': no \"files\" list"},
      {"an array for a document", replaced_by("[1, 2]"),
       "not a document of 'scenario_tool dump --json'"},
      {"no file in it", replaced_by("{\"files\": []}"), "the document's \"files\" list is empty"},
      {"a folder in a name", edited([](json& j) { j["files"][2]["file"] = "../escaped.dat"; }),
       "files[2]: \"../escaped.dat\" is not a bare file name"},
      {"a name twice", edited([](json& j) { j["files"][2]["file"] = j["files"][1]["file"]; }),
       "files[2]: \"Handmade_HX 1.sim\" comes twice in the document"},
      {"an unknown kind", edited([](json& j) { j["files"][1]["kind"] = "map"; }),
       "files[1] (Handmade_HX 1.sim): \"kind\" must be \"grid\", \"table\" or \"profile\", not "
       "\"map\""},
      // Every number within its member's range before it is converted: nothing wraps.
      {"a member beyond its width",
       edited([](json& j) { j["files"][2]["cells"][5]["value_a"] = 40000; }),
       "cells[5].value_a: 40000 does not fit the member's width (16-bit signed, -32768 to "
       "32767)"},
      {"2^64 - 1 in a 16-bit member",
       edited([](json& j) { j["files"][2]["cells"][5]["value_a"] = UINT64_MAX; }),
       "cells[5].value_a: 18446744073709551615 does not fit the member's width (16-bit signed"},
      {"2^63 in a 32-bit member",
       edited([](json& j) { j["files"][1]["slots"][3]["num_4"] = std::uint64_t{1} << 63; }),
       "slots[3].num_4: 9223372036854775808 does not fit the member's width (32-bit signed"},
      {"-1 in a byte", edited([](json& j) { j["files"][2]["cells"][5]["kind"] = -1; }),
       "cells[5].kind: -1 does not fit the member's width (8-bit unsigned, 0 to 255)"},
      {"a whole real beyond 64 bits",
       edited([](json& j) { j["files"][2]["cells"][5]["value_b"] = 1e19; }),
       "cells[5].value_b: 1e+19 does not fit the member's width"},
      {"a member with a fraction", edited([](json& j) { j["files"][2]["cells"][5]["kind"] = 1.5; }),
       "cells[5].kind: 1.5 where a whole number belongs (8-bit unsigned, 0 to 255)"},
      {"an object for a member",
       edited([](json& j) { j["files"][2]["cells"][5]["value_c"] = json::object(); }),
       "cells[5].value_c: an object where a whole number belongs"},
      {"a member missing", edited([](json& j) { j["files"][2]["cells"][5].erase("adhesion"); }),
       "cells[5]: no \"adhesion\""},
      // Texts as the table holds them.
      {"a text longer than a slot holds",
       edited([](json& j) { j["files"][1]["slots"][80]["text"] = std::string(70000, 'x'); }),
       "slots[80].text: a text of 70000 bytes, but a slot holds at most 65535"},
      {"characters Windows-1252 lacks", edited([](json& j) {
         // Bytes of several characters the code page lacks; the expected message names only one of
         // them.
         j["files"][1]["slots"][80]["text"] = "\xCE\xA9\xE2\x86\x92\xF0\x9F\x98\x80";
       }),
       "slots[80].text: holds the character U+03A9, which Windows-1252 (the code page of the "
       "scenario table) lacks"},
      {"text_hex that is not hex",
       edited([](json& j) { j["files"][1]["slots"][79]["text_hex"] = "6fzz"; }),
       "slots[79].text_hex: the character at 2 is not a hex digit"},
      {"a table of 86 slots", edited([](json& j) { j["files"][1]["slots"].erase(86); }),
       "files[1] (Handmade_HX 1.sim): \"slots\" holds 86 slots, but a scenario table has 87"},
      // Plan elements.
      {"a plan element with a foreign tag",
       edited([](json& j) { j["files"][0]["points"]["x"][7] = json::parse("[3, 1]"); }),
       "points.x[7][0]: the tag 3; an element is [tag, value] with the tag 0 (empty), 2 "
       "(integer) or 5 (real)"},
      {"an integer element with a fraction",
       edited([](json& j) { j["files"][0]["points"]["y"][1] = json::parse("[2, 1.5]"); }),
       "points.y[1][1]: 1.5 where a whole number belongs (16-bit signed"},
      {"an empty element with a value",
       edited([](json& j) { j["files"][0]["points"]["y"][17000] = json::parse("[0, 4]"); }),
       "points.y[17000][1]: an empty element (tag 0) holds no value, not 4"},
      {"an element of three values",
       edited([](json& j) { j["files"][0]["points"]["y"][5] = json::parse("[5, 1.0, 2]"); }),
       "points.y[5][2]: an element is [tag, value]: a third value"},
      {"rows of two lengths", edited([](json& j) { j["files"][0]["points"]["y"].erase(3); }),
       "\"x\" holds 17001 elements and \"y\" 17000"},
      // What dump would refuse is not written.
      {"a grid of one cell",
       edited([](json& j) { j["files"][2]["cells"] = json::array({j["files"][2]["cells"][0]}); }),
       "files[2] (Handmade_HX 1.dat): grid file: 1 cells; a grid has at least cells 0 and 1"},
      {"a grid without format marker",
       edited([](json& j) { j["files"][2]["cells"][1]["value_a"] = 0; }),
       "grid file: cell 1 must hold the format marker 5121 in value_a, but holds 0; dump would "
       "refuse the file"},
      {"a grid one cell longer than its table says",
       edited([](json& j) { j["files"][2]["cells"].push_back(j["files"][2]["cells"][0]); }),
       "grid file: 342 cells, but the line length 10000 m of the scenario-table file beside it "
       "needs 341"},
      {"a plan longer than its table says", edited([](json& j) {
         // Both rows grow by one element so their lengths stay equal: 17,002 elements (metres 0 to
         // 17,001). That way the check against the line length refuses the document, not the check
         // on row lengths.
         j["files"][0]["points"]["x"].push_back(json::parse("[0, null]"));
         j["files"][0]["points"]["y"].push_back(json::parse("[0, null]"));
       }),
       "profile file: metres 0 to 17001, but the line length 10000 m"},
      {"a table without format marker",
       edited([](json& j) { j["files"][1]["slots"][85]["word_1"] = 0; }),
       "scenario-table file: slot 85 must hold the format marker 610"},
      {"more cells than the longest line has", edited([](json& j) {
         // 20,142 copies of cell 0, one more than the limit of 20,141, so the first cell beyond
         // the limit is cells[20141].
         const json cell = j["files"][2]["cells"][0];
         j["files"][2]["cells"] = json::array();
         for (int i = 0; i < 20142; ++i) {
           j["files"][2]["cells"].push_back(cell);
         }
       }),
       "cells[20141]: more cells than the 20141 a grid of a line of at most 1,000,000 m has"},
      {"a plan longer than the longest line", replaced_by(profile_document(1007002)),
       "points.x[1007001]: more elements than the 1007001 a row of the plan"},
      // Bounded before and while parsing; messages quote the first bytes of a value only.
      {"60,000 nested arrays",
       value_a_written_as(std::string(60000, '[') + std::string(60000, ']')),
       "cells[0].value_a[0][0][0][0][0][0][0][0][0][0][0]: values nested more than 16 deep"},
      {"a string of half a megabyte where a number belongs",
       value_a_written_as('"' + std::string(500000, 'a') + '"'),
       "cells[0].value_a: a string of 500000 bytes (\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa... "
       "(500000 bytes)\"), but no string of a dump document is longer than 393210"},
      {"a string where a number belongs", value_a_written_as('"' + std::string(300, 'a') + '"'),
       "cells[0].value_a: \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa... (300 bytes)\" where a "
       "whole number belongs"},
      {"a number of a hundred digits", value_a_written_as("1" + std::string(100, '0')),
       "cells[0].value_a: a value of 101 characters (1000000000000000000000000000000000000000... "
       "(101 bytes)), but no number of a dump document has more than 64"},
      {"a number beyond a double", value_a_written_as("1e400"),
       "files.json: not JSON: number overflow parsing '1e400' (at byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder out;
    // Each case gets its own folder, so a file left by one case cannot hide a failure in another.
    write_bytes(out / "files.json", c.change(dumped_));
    const ToolRun run =
        run_tool({"pack", (out / "files.json").string(), "--out", (out / "rebuilt").string()});
    EXPECT_EQ(run.status, 1);
    // The message is searched for, not compared whole, so the expected text may be a leading part
    // such as the width without its range. On failure, only the first 2,000 bytes of stderr are
    // shown.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 2000);
    // This holds even for the half-megabyte string, because messages quote only the first bytes of
    // a value.
    EXPECT_LT(run.err.size(), 600u) << "a short message, whatever the document holds";
    EXPECT_TRUE(run.out.empty()) << run.out;
    // The grid is the last file of the set, so its absence shows that pack wrote none of the set.
    EXPECT_FALSE(std::filesystem::exists(out / "rebuilt" / k_hand_grid));
    // rebuilt/../escaped.dat is out/escaped.dat; this checks that the name with a folder part
    // wrote nothing outside the output folder.
    EXPECT_FALSE(std::filesystem::exists(out / "escaped.dat"));
  }
}

TEST_F(PackTest, ReplacesItsFilesAsOneSetOrNone) {
  TempFolder out;
  const auto folder = out / "rebuilt";
  std::filesystem::create_directory(folder);
  // An earlier profile that must survive a refused pack unchanged.
  write_bytes(folder / k_hand_profile, "earlier profile");
  // The last file of the set cannot take its name: a folder stands there.
  std::filesystem::create_directory(folder / k_hand_grid);
  write_bytes(out / "files.json", dumped_);
  ToolRun run = run_tool({"pack", (out / "files.json").string(), "--out", folder.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("nothing was replaced: the earlier files stay as they were"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_EQ(read_bytes(folder / k_hand_profile), "earlier profile");
  // The folder holds exactly what it held before: the earlier profile and the blocking folder,
  // with no new file and no leftover temporary file.
  EXPECT_EQ(folder_entries(folder), (std::vector<std::string>{k_hand_grid, k_hand_profile}));

  // Once the blocking folder is gone, the same document packs, and all three files, including the
  // profile, are replaced.
  std::filesystem::remove(folder / k_hand_grid);
  run = run_tool({"pack", (out / "files.json").string(), "--out", folder.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : k_hand_files) {
    EXPECT_EQ(read_bytes(folder / name), read_bytes(built_ / name)) << name;
  }
}

TEST_F(PackTest, TheSuccessLineEscapesTheNamesItWrote) {
  json document = json::parse(dumped_);
  // The table's name holds an escape byte and a newline. The file is written under this raw name;
  // only the printed line shows such bytes as \x with two hex digits, as in \x1b and \x0a below.
  document["files"][1]["file"] = "Hand\x1b[2J\nwrote.sim";
  TempFolder out;
  write_bytes(out / "files.json", document.dump());
  const ToolRun run =
      run_tool({"pack", (out / "files.json").string(), "--out", (out / "rebuilt").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "wrote Handmade_linea.dat, Hand\\x1b[2J\\x0awrote.sim, Handmade_HX 1.dat in " +
                         (out / "rebuilt").string() + "\n");
  EXPECT_EQ(read_bytes(out / "rebuilt" / "Hand\x1b[2J\nwrote.sim"),
            read_bytes(built_ / k_hand_table));
}

TEST_F(PackTest, ReadsTheOlderPlainElements) {
  // Before elements carried their tags: null for empty, an integer, a real.
  json document = json::parse(dumped_);
  for (const char* row : {"x", "y"}) {
    for (json& element : document["files"][0]["points"][row]) {
      // Each [tag, value] becomes its bare value: null, an integer or a real. dump() prints a
      // whole real as 2.0, so the kind survives only in the number's spelling. The value is copied
      // into a new json before it is assigned, because element[1] lives inside the element being
      // overwritten.
      element = json(element[1]);
    }
  }
  expect_packed_as_built(document.dump());
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ when it builds with the address sanitizer; Clang reports it
// through __has_feature.
constexpr bool k_under_address_sanitizer = true;
#elif defined(__has_feature)
constexpr bool k_under_address_sanitizer = __has_feature(address_sanitizer);
#else
constexpr bool k_under_address_sanitizer = false;
#endif

TEST_F(PackTest, RunningOutOfMemoryIsAMessageNotACrash) {
  if (k_under_address_sanitizer) {
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
  }
  // A document of 32 MB (its padding passed over) in a process of at most 24 MB.
  json document = json::parse(dumped_);
  // A key pack passes over. Each of its 100 strings is 320,000 bytes, under the 393,210-byte
  // string limit, so no single value is refused. Only the total of 32,000,000 bytes exceeds the
  // memory the process is given.
  document["padding"] = json::array();
  for (int i = 0; i < 100; ++i) {
    document["padding"].push_back(std::string(320000, 'x'));
  }
  TempFolder out;
  write_bytes(out / "files.json", document.dump());
  // Runs through a shell so that ulimit -v (in KiB, so about 24 MB of address space) applies only
  // to the tool. The cd makes the message name the document as files.json.
  const std::string command = "cd " + shell_quoted(out.path()) + " && ulimit -v 24000 && " +
                              SCENARIO_TOOL_PATH +
                              " pack files.json --out rebuilt >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  // WIFEXITED is false when a signal ended the process, so a crash from lack of memory fails here
  // instead of passing as a nonzero status.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_bytes(out / "stderr.txt"),
            "scenario_tool pack: files.json: not enough memory to read the document; nothing was "
            "written\n");
  EXPECT_FALSE(std::filesystem::exists(out / "rebuilt" / k_hand_grid));
}

TEST_F(PackTest, ReplacesAnEarlierFileOfTheSameName) {
  TempFolder out;
  std::filesystem::create_directory(out / "rebuilt");
  // A file of the grid's name that the pack must replace.
  write_bytes(out / "rebuilt" / k_hand_grid, "an earlier file");
  write_bytes(out / "files.json", dumped_);
  const ToolRun run =
      run_tool({"pack", (out / "files.json").string(), "--out", (out / "rebuilt").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_bytes(out / "rebuilt" / k_hand_grid), read_bytes(built_ / k_hand_grid));
  // Exactly the three files: the earlier one was replaced under its name, and no second copy or
  // temporary file is left beside it.
  EXPECT_EQ(
      folder_entries(out / "rebuilt"),
      (std::vector<std::string>{"Handmade_HX 1.dat", "Handmade_HX 1.sim", "Handmade_linea.dat"}));
}

}  // namespace
}  // namespace scenario::testing
