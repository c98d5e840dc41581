#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "driver/build_driver.h"
#include "edge_scenarios.h"
#include "output/binary_files.h"
#include "scenario_tool/decompile/built_differences.h"
#include "support/test_support.h"
#include "tools/round_trip.h"
#include "tools/tool_fixture.h"
#include "writers/document_content.h"
#include "writers/text_file.h"

namespace scenario::testing {
namespace {

std::string program_line_source() {
  return text_file_bytes(fill_text_table(line_source_lines()));
}
std::string program_train_source() {
  return text_file_bytes(fill_text_table(train_source_lines()));
}

/// The lines of a source between `header` and the next header.
std::vector<std::string> section(const std::string& source, const std::string& header) {
  std::vector<std::string> lines;
  bool inside = false;
  std::size_t start = 0;
  while (start < source.size()) {
    const std::size_t end = source.find("\r\n", start);
    const std::string line = source.substr(start, end - start);
    start = end + 2;
    if (line.starts_with("[")) {
      if (inside) {
        break;
      }
      inside = line == header;
      continue;
    }
    if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

std::vector<std::string> program_section(std::span<const std::string_view> lines,
                                         const std::string& header) {
  std::vector<std::string> out;
  bool inside = false;
  for (std::string_view line : lines) {
    if (line.starts_with("[")) {
      if (inside) {
        break;
      }
      inside = line == header;
    } else if (inside) {
      out.emplace_back(line);
    }
  }
  return out;
}

/// Decompiles a built scenario, expects the proof to pass, and returns what it wrote.
tool::Decompiled decompiled(const tool::BuiltFiles& built) {
  tool::Decompiled d = tool::decompile(built);
  EXPECT_TRUE(d.rebuilt) << differences_text(d);
  EXPECT_TRUE(d.differences.empty());
  return d;
}

TEST(DecompileTest, ProgramBuildComesBackAsItsWritersSourcesAndRebuildsByteForByte) {
  const CompileOutcome outcome =
      compile_sources(program_line_source(), program_train_source(), k_scenario_name, k_train_code);
  const tool::Decompiled d = decompiled(built_of(outcome));
  EXPECT_EQ(tool::line_source_file(d.sources), "Velmara_Ostrina2_linea.txt");
  EXPECT_EQ(tool::train_source_file(d.sources), "Velmara_Ostrina2_TX 2761-.txt");
  // The four speed markers of the automatic pass are left out: it places them again.
  EXPECT_EQ(d.markers_left_out, 4u);
  EXPECT_TRUE(d.sources.marker_points.empty());
  // Stations, slowdowns, boards, mountains and curves read back as the writer wrote them; the
  // signal at 17230 m stands where its cell says (17250 m), and the general sections are whole.
  for (const char* header : {"[stazioni]", "[rallentamenti]"}) {
    SCOPED_TRACE(header);
    EXPECT_EQ(section(d.texts.train, header), program_section(train_source_lines(), header));
  }
  for (const char* header :
       {"[generale]", "[curve]", "[montagne]", "[cartelli]", "[indicazioni]"}) {
    SCOPED_TRACE(header);
    EXPECT_EQ(section(d.texts.line, header), program_section(line_source_lines(), header));
  }
  std::vector<std::string> signals = program_section(train_source_lines(), "[segnali]");
  std::replace(signals.begin(), signals.end(),
               std::string("segnale,   17230,   2, 4, 1,  1, 0,    2,  2,1,1, 0"),
               std::string("segnale,   17250,   2, 4, 1,  1, 0,    2,  2,1,1, 0"));
  EXPECT_EQ(section(d.texts.train, "[segnali]"), signals);
  // Gradients, speed limits and adhesion as records at each change: the writer's redundant
  // first gradient of 0 at 6000 m is not one.
  const std::vector<std::string> gradients = section(d.texts.line, "[pendenze]");
  ASSERT_FALSE(gradients.empty());
  EXPECT_EQ(gradients.front(), "pendenza,  8000,   6");
  EXPECT_EQ(section(d.texts.train, "[aderenze]"),
            std::vector<std::string>{"aderenza,   0,    100"});
  EXPECT_TRUE(d.texts.train.starts_with(
      "[generale]\r\nnumero vetture,    12\r\npercentuale massa frenata,    135\r\nsabbia,    "
      "60\r\norologio,    14              2             45 \r\n[aderenze]\r\n"));
  EXPECT_TRUE(d.texts.train.ends_with("[codici]\r\n[fine]\r\n"));
}

TEST(DecompileTest, ExamplesRoundTrip) {
  const std::string folder = std::string(SCENARIO_SOURCE_DIR) + "/examples/";
  const CompileOutcome outcome =
      compile_sources(read_bytes(folder + "Valdora_linea.txt"),
                      read_bytes(folder + "Valdora_R 3105-.txt"), "Valdora", "R 3105");
  const tool::Decompiled d = decompiled(built_of(outcome));
  ASSERT_EQ(d.sources.marker_points.size(), 1u);
  EXPECT_EQ(d.sources.marker_points[0].value, 90);
  // Built without a profile: the table and the grid alone.
  const CompileOutcome without =
      compile_sources(read_bytes(folder + "Valdora_linea.txt"),
                      read_bytes(folder + "Valdora_R 3105-.txt"), "Valdora", "R 3105", false);
  const tool::Decompiled d2 = decompiled(built_of(without));
  EXPECT_TRUE(section(d2.texts.line, "[curve]").empty());
}

/// Files edited past what any source builds: each differing place is named with its reason, and
/// the sources still come out, with notes at their top that the readers pass over.
TEST(DecompileTest, WhatNoRecordCanBuildIsNamedWithItsReasonAndNotedAtTheTop) {
  const CompileOutcome outcome =
      compile_sources(program_line_source(), program_train_source(), k_scenario_name, k_train_code);
  const tool::BuiltFiles program = built_of(outcome);
  TrackGrid grid = program.grid;
  ASSERT_EQ(grid.at(500).approach, 0);
  ASSERT_EQ(grid.at(600).kind, k_kind_empty);
  grid.at(500).approach = 77;
  grid.at(600).kind = 7;
  ScenarioTable table = program.table;
  table[0].num_1 = 5;
  DecodedPlan plan = *program.plan;
  plan.at(0, 100000).value = std::nextafter(plan.at(0, 100000).value, 1e9);
  const tool::Decompiled d = tool::decompile(
      tool::built_files(encode_table(table), encode_grid(grid), encode_profile(plan)));
  ASSERT_FALSE(d.rebuilt);
  EXPECT_EQ(d.differing_files.size(), 3u);
  struct Expected {
    std::string place;
    std::string reason;
  };
  const Expected expected[] = {
      {"table slot 0", "no record of the sources writes these members"},
      {"grid cell 500", "approach code 77, which no signal and no station writes in this cell"},
      {"grid cell 600", "kind 7, which no record makes"},
      {"plan metre 100000", "no step gives the point of metre 100000 exactly"}};
  ASSERT_EQ(d.differences.size(), std::size(expected)) << differences_text(d);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].place);
    EXPECT_EQ(tool::place_text(d.differences[i].place), expected[i].place);
    EXPECT_TRUE(d.differences[i].reason.starts_with(expected[i].reason)) << d.differences[i].reason;
  }
  for (const std::string* source : {&d.texts.line, &d.texts.train}) {
    EXPECT_TRUE(source->starts_with(
        "[decompile: these sources do not rebuild the scenario's files byte for byte: 4 places "
        "differ"));
    EXPECT_NE(source->find("[decompile: grid cell 600: kind 7 -> 0: kind 7"), std::string::npos);
  }
  // The notes change nothing the sources build: compiled, they give the program's files but at
  // the places named.
  const tool::BuiltFiles rebuilt =
      built_of(compile_sources(d.texts.line, d.texts.train, k_scenario_name, k_train_code));
  EXPECT_EQ(rebuilt.grid_bytes, program.grid_bytes);
  EXPECT_EQ(rebuilt.table_bytes, program.table_bytes);
}

/// A station written after a signal whose approach cells it shares keeps its own codes there:
/// the way back writes the signal first, out of its section, and says why.
TEST(DecompileTest, ApproachCodesComeBackInTheOrderThatWritesThem) {
  const std::string line =
      crlf_lines({"[generale]", "lunghezza percorso,    20000", "[curve]", "[fine]"});
  const std::string train = crlf_lines(
      {"[generale]", "[segnali]", "segnale,    5200,   1, 4, 0,  0, 0,    0,  0,0,0, 0",
       "[stazioni]", "stazione,    5000, 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, ALFA",
       "[fine]", "riferimento fine del file"});
  const tool::BuiltFiles built = built_of(compile_sources(line, train, "Order", "O 1"));
  ASSERT_EQ(built.grid.at(101).approach, 82);  // the station's, written last
  ASSERT_EQ(built.grid.at(103).approach, 31);  // the signal's alone
  const tool::Decompiled d = decompiled(built);
  const std::size_t signal = d.texts.train.find("segnale,    5200,");
  const std::size_t note = d.texts.train.find("[stations out of their section:");
  const std::size_t station = d.texts.train.find("stazione,    5000,");
  ASSERT_NE(signal, std::string::npos);
  EXPECT_LT(signal, note);
  EXPECT_LT(note, station);
}

/// sources -> binary -> sources -> binary: the second sources are the first decompile's byte for
/// byte, and every binary file is the first build's.
class EdgeRoundTrip : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(EdgeRoundTrip, ReachesAFixedPointAfterOneTurn) {
  const std::uint64_t seed = GetParam();
  const bench::GeneratedSources sources = bench::edge_sources(seed);
  const std::string name = bench::edge_scenario_name(seed);
  const std::string code = bench::edge_train_code(seed);
  const CompileOutcome first = compile_sources(sources.line, sources.train, name, code);
  const tool::BuiltFiles built = built_of(first);
  const tool::Decompiled d = decompiled(built);
  const CompileOutcome second = compile_sources(d.texts.line, d.texts.train, name, code);
  const tool::BuiltFiles rebuilt = built_of(second);
  EXPECT_EQ(rebuilt.table_bytes, built.table_bytes);
  EXPECT_EQ(rebuilt.grid_bytes, built.grid_bytes);
  EXPECT_EQ(rebuilt.profile_bytes, built.profile_bytes);
  const tool::Decompiled again = decompiled(rebuilt);
  EXPECT_EQ(again.texts.line, d.texts.line);
  EXPECT_EQ(again.texts.train, d.texts.train);
}

// A quick set: the full set runs in scripts/round-trip-proof. Seed 3 fills the table with stations.
INSTANTIATE_TEST_SUITE_P(QuickSet, EdgeRoundTrip, ::testing::Range<std::uint64_t>(1, 13));

}  // namespace
}  // namespace scenario::testing

namespace scenario::testing {
namespace {

TEST(DecompileCommand, WritesBothSourcesAndSaysWhetherTheyRebuildTheFiles) {
  TempFolder folder;
  const std::string examples = std::string(SCENARIO_SOURCE_DIR) + "/examples/";
  const std::string built = (folder / "built").string();
  ASSERT_EQ(run_tool({"compile", "--line", examples + "Valdora_linea.txt", "--train",
                      examples + "Valdora_R 3105-.txt", "--out", built})
                .status,
            0);
  const std::string grid = built + "/Valdora_R 3105.dat";
  const std::string table = built + "/Valdora_R 3105.sim";
  const std::string profile = built + "/Valdora_linea.dat";
  const std::string out = (folder / "sources").string();
  ToolRun run = run_tool({"decompile", grid, table, profile, "--out", out});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("they rebuild every file byte for byte"), std::string::npos) << run.out;
  EXPECT_EQ(folder_entries(out),
            (std::vector<std::string>{"Valdora_R 3105-.txt", "Valdora_linea.txt"}));

  run = run_tool({"decompile", grid, table, "--out", out, "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["rebuilt"], true);
  EXPECT_EQ(report["written"].size(), 2u);
  EXPECT_EQ(report["differing_files"].size(), 0u);

  // A grid file edited past what any source builds: named, and the sources written all the same.
  std::string bytes = read_bytes(grid);
  bytes[15 * 200] = 7;  // cell 200's kind
  write_bytes(grid, bytes);
  run = run_tool({"decompile", grid, table, profile, "--out", out});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("grid cell 200: kind 7 -> 0: kind 7, which no record makes "
                         "[decompile-differs]"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(read_bytes(out + "/Valdora_linea.txt").starts_with("[decompile: "));

  EXPECT_EQ(run_tool({"decompile", table, profile, "--out", out}).status, 2);
}

}  // namespace
}  // namespace scenario::testing
