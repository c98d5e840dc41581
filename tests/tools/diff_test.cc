/*
 * Checks that a scenario diff explains itself in the sources' terms. Two builds of the Valdora
 * example, one compiled from sources with a single edit, go to diff_scenarios. It should give one
 * RecordChange text for the edited record, holding the built places it accounts for, and list
 * apart any difference no record explains. A further test runs the tool's diff command on a
 * compiled folder against a folder of edited sources, checking its text, exit status and JSON. The
 * same change must also appear on the page from view --compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "output/binary_files.h"
#include "scenario_tool/decompile/built_differences.h"
#include "scenario_tool/diff/scenario_diff.h"
#include "support/test_support.h"
#include "tools/round_trip.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

namespace fs = std::filesystem;

const std::string k_examples = std::string(SCENARIO_SOURCE_DIR) + "/examples/";

// Replaces only the first occurrence. A missing text fails the test but returns the text
// unchanged, so the remaining checks still run.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Compiles both sources under the scenario name "Valdora" and the train code "R 3105", keeping
// only the built files.
tool::BuiltFiles valdora(const std::string& line, const std::string& train) {
  return built_of(compile_sources(line, train, "Valdora", "R 3105"));
}

std::vector<std::string> change_texts(const tool::ScenarioDiff& d) {
  std::vector<std::string> texts;
  for (const tool::RecordChange& c : d.changes) {
    texts.push_back(c.text);
  }
  return texts;
}

/// One record edited in the example's sources: the diff names that record as the author wrote
/// it, and every differing place follows from it.
TEST(DiffTest, EachEditedRecordIsNamedInTheSourcesTerms) {
  const std::string line = read_bytes(k_examples + "Valdora_linea.txt");
  const std::string train = read_bytes(k_examples + "Valdora_R 3105-.txt");
  const tool::BuiltFiles before = valdora(line, train);
  struct Case {
    bool in_line;
    std::string from;
    std::string to;
    std::string expected;
  };
  // Each case changes one field of one record. The expected text names the record by its position
  // or station, using thousands separators in metres.
  const Case cases[] = {
      {false, "segnale,    5000,   2, 4, 1,", "segnale,    5000,   2, 5, 1,",
       "signal at 5,000 m: s1 4 -> 5"},
      {false, "8,23,30, CASTELROSSO", "8,25, 0, CASTELROSSO",
       "station CASTELROSSO: time 08:23:30 -> 08:25:00"},
      {false, "rallentamento,  16000,", "rallentamento,  16500,",
       "slowdown moved from 16,000 m to 16,500 m"},
      {false, "velocita,    9800,   110", "velocita,    9800,   100",
       "speed limit from 110 to 100 km/h over km 51.800 to 55.200"},
      {true, "curvas3,  7000,  1200", "curvas4,  7000,  1200",
       "plan: curve at 7,000 m now class 4"},
      {false, "segnale,   22000,", "segnale,   22500,", "signal moved from 22,000 m to 22,500 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Only the source named by in_line is edited; the other is passed through unchanged.
    const tool::BuiltFiles after = c.in_line ? valdora(replaced(line, c.from, c.to), train)
                                             : valdora(line, replaced(train, c.from, c.to));
    const tool::ScenarioDiff d = tool::diff_scenarios(before, after);
    EXPECT_EQ(change_texts(d), std::vector<std::string>{c.expected});
    // Zero unexplained places means every byte that differs was traced to the edited record. On
    // failure the first unexplained item is printed.
    EXPECT_EQ(d.unexplained_places, 0u) << (d.unexplained.empty() ? "" : d.unexplained[0].what);
    EXPECT_FALSE(d.changes.empty() || d.changes[0].places.empty());
  }
  // Two identical builds must compare equal.
  EXPECT_TRUE(tool::diff_scenarios(before, before).equal());
}

TEST(DiffTest, MembersNoRecordExplainsAreListedAfterTheRecords) {
  const tool::BuiltFiles before = valdora(read_bytes(k_examples + "Valdora_linea.txt"),
                                          read_bytes(k_examples + "Valdora_R 3105-.txt"));
  // Edits the built grid directly, not a source. Re-encoding it while keeping the table and
  // profile bytes leaves cell 300's approach as the only difference, one that no record can
  // explain.
  TrackGrid grid = before.grid;
  grid.at(300).approach = 77;
  const tool::BuiltFiles after =
      tool::built_files(before.table_bytes, encode_grid(grid), before.profile_bytes);
  const tool::ScenarioDiff d = tool::diff_scenarios(before, after);
  ASSERT_EQ(d.unexplained.size(), 1u);
  EXPECT_EQ(tool::place_text(d.unexplained[0].place), "grid cell 300");
  EXPECT_EQ(d.unexplained[0].what, "approach 0 -> 77");
}

/// The program's build against one with a station moved: that station and what followed from it
/// (its cells, its approach codes, its marker), nothing else.
TEST(DiffCommand, AStationMovedInTheProgramsBuildIsAllItNames) {
  TempFolder folder;
  const std::string program = k_examples + "program/";
  const std::string line = program + "Velmara_Ostrina2_linea.txt";
  const std::string train = program + "Velmara_Ostrina2_TX 2761-.txt";
  const fs::path built = folder / "built";
  ASSERT_EQ(run_tool({"compile", "--line", line, "--train", train, "--out", built.string()}).status,
            0);
  const fs::path moved = folder / "moved";
  fs::create_directories(moved);
  fs::copy_file(line, moved / "Velmara_Ostrina2_linea.txt");
  // Moves only PESARO's stazione record 200 m back in a copy of the train source. The line source
  // is copied unchanged.
  write_bytes(moved / "Velmara_Ostrina2_TX 2761-.txt",
              replaced(read_bytes(train), "stazione,   33600,", "stazione,   33400,"));
  ToolRun run = run_tool({"diff", built.string(), moved.string()});
  // The command exits with 1 when the two differ and with 0 when they are the same.
  EXPECT_EQ(run.status, 1) << run.err;
  // The change's text is followed by an indented line naming the built places it explains: a table
  // slot and a run of grid cells.
  EXPECT_NE(run.out.find("\nstation PESARO moved from 33,600 m to 33,400 m\n    table slot 6; grid "
                         "cells 669 to 677\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n1 record changed\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("no record explains"), std::string::npos) << run.out;

  run = run_tool({"diff", built.string(), moved.string(), "--json"});
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["equal"], false);
  ASSERT_EQ(report["changes"].size(), 1u);
  EXPECT_EQ(report["changes"][0]["from_m"], 33600);
  EXPECT_EQ(report["unexplained_places"], 0);

  // view --compare marks the same change on the page.
  const std::string page = (folder / "page.html").string();
  ASSERT_EQ(run_tool({"view", "--dir", built.string(), "--out", page, "--compare", moved.string()})
                .status,
            0);
  EXPECT_NE(read_bytes(page).find(
                "\"changes\":[{\"text\":\"station PESARO moved from 33,600 m to 33,400 m\""),
            std::string::npos);

  // A folder compared with itself gives exit 0 and "no difference".
  run = run_tool({"diff", built.string(), built.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("no difference"), std::string::npos);
  // A folder that does not exist also ends with status 1.
  EXPECT_EQ(run_tool({"diff", built.string(), (folder / "none").string()}).status, 1);
}

}  // namespace
}  // namespace scenario::testing
