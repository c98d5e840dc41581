#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/test_support.h"
#include "tools/tool_fixture.h"
#include "tools/whole_reals.h"

namespace scenario::testing {
namespace {

using nlohmann::json;

const char* const k_hand_files[] = {k_hand_profile, k_hand_table, k_hand_grid};

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_hand_built(built_.path());
    std::vector<std::string> args = {"dump", "--json"};
    for (const char* name : k_hand_files) {
      args.push_back((built_ / name).string());
    }
    const ToolRun run = run_tool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    dumped_ = run.out;
  }

  /// Packs `document` into a fresh folder and expects the three files byte for byte.
  void expect_packed_as_built(const std::string& document) {
    TempFolder out;
    write_bytes(out / "files.json", document);
    const ToolRun run =
        run_tool({"pack", (out / "files.json").string(), "--out", (out / "rebuilt").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "wrote Handmade_linea.dat, Handmade_HX 1.sim, Handmade_HX 1.dat in " +
                           (out / "rebuilt").string() + "\n");
    for (const char* name : k_hand_files) {
      SCOPED_TRACE(name);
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
  json document = json::parse(dumped_);
  const json& y = document["files"][0]["points"]["y"];
  EXPECT_EQ(y[1], json::parse("[2, 1]"));    // metre 1: an integer
  EXPECT_EQ(y[2], json::parse("[5, 2.0]"));  // metre 2: a real, whole
  EXPECT_EQ(y[17000], json::parse("[0, null]"));
  EXPECT_GT(whole_reals_as_integers(document), 1000u);
  EXPECT_EQ(document["files"][0]["points"]["y"][2], json::parse("[5, 2]"));
  expect_packed_as_built(document.dump());
}

TEST_F(PackTest, SurvivesJq) {
  TempFolder folder;
  write_bytes(folder / "dumped.json", dumped_);
  ASSERT_EQ(std::system(("jq . " + shell_quoted(folder / "dumped.json") + " > " +
                         shell_quoted(folder / "through_jq.json"))
                            .c_str()),
            0);
  const std::string through_jq = read_bytes(folder / "through_jq.json");
  EXPECT_NE(through_jq, dumped_);
  expect_packed_as_built(through_jq);
}

/// The document with one change made to it.
std::function<std::string(const std::string&)> edited(void (*change)(json&)) {
  return [change](const std::string& dumped) {
    json document = json::parse(dumped);
    change(document);
    return document.dump();
  };
}

std::function<std::string(const std::string&)> replaced_by(const std::string& text) {
  return [text](const std::string&) { return text; };
}

TEST_F(PackTest, RefusesADocumentItCannotWriteExactlyAndWritesNothing) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"not JSON", [](const std::string& d) { return d.substr(0, d.size() / 2); }, "not JSON"},
      {"not dump's document", replaced_by("{\"cells\": []}"),
       "not a document of 'scenario_tool dump --json': no \"files\" list"},
      {"no file in it", replaced_by("{\"files\": []}"), "the document's \"files\" list is empty"},
      {"a folder in a name", edited([](json& j) { j["files"][2]["file"] = "../escaped.dat"; }),
       "files[2]: \"../escaped.dat\" is not a bare file name"},
      {"a name twice", edited([](json& j) { j["files"][2]["file"] = j["files"][1]["file"]; }),
       "files[2]: \"Handmade_HX 1.sim\" comes twice in the document"},
      {"an unknown kind", edited([](json& j) { j["files"][1]["kind"] = "map"; }),
       "files[1] (Handmade_HX 1.sim): \"kind\" must be \"grid\", \"table\" or \"profile\""},
      {"a member beyond its width",
       edited([](json& j) { j["files"][2]["cells"][5]["value_a"] = 40000; }),
       "files[2] (Handmade_HX 1.dat): member \"value_a\" = 40000 does not fit its width"},
      {"a member with a fraction", edited([](json& j) { j["files"][2]["cells"][5]["kind"] = 1.5; }),
       "missing or non-integer member \"kind\""},
      {"a plan element with a foreign tag",
       edited([](json& j) { j["files"][0]["points"]["x"][7] = json::parse("[3, 1]"); }),
       "\"x\" at metre 7: an element is [tag, value] with the tag 0 (empty), 2 (integer) or 5 "
       "(real), not [3,1]"},
      {"an integer element with a fraction",
       edited([](json& j) { j["files"][0]["points"]["y"][1] = json::parse("[2, 1.5]"); }),
       "\"y\" at metre 1: an integer element holds 1.5, not a whole number"},
      {"an empty element with a value",
       edited([](json& j) { j["files"][0]["points"]["y"][17000] = json::parse("[0, 4]"); }),
       "\"y\" at metre 17000: an empty element (tag 0) holds no value, not 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder out;
    write_bytes(out / "files.json", c.change(dumped_));
    const ToolRun run =
        run_tool({"pack", (out / "files.json").string(), "--out", (out / "rebuilt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(std::filesystem::exists(out / "rebuilt" / k_hand_grid));
    EXPECT_FALSE(std::filesystem::exists(out / "escaped.dat"));
  }
}

TEST_F(PackTest, ReplacesAnEarlierFileOfTheSameName) {
  TempFolder out;
  std::filesystem::create_directory(out / "rebuilt");
  write_bytes(out / "rebuilt" / k_hand_grid, "an earlier file");
  write_bytes(out / "files.json", dumped_);
  const ToolRun run =
      run_tool({"pack", (out / "files.json").string(), "--out", (out / "rebuilt").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_bytes(out / "rebuilt" / k_hand_grid), read_bytes(built_ / k_hand_grid));
  EXPECT_EQ(
      folder_entries(out / "rebuilt"),
      (std::vector<std::string>{"Handmade_HX 1.dat", "Handmade_HX 1.sim", "Handmade_linea.dat"}));
}

}  // namespace
}  // namespace scenario::testing
