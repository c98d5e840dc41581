/*
 * Builds scenario files through the program's own build path, then checks that dumping them to
 * JSON and packing that JSON back yields the same bytes. One test builds from the state that
 * dati_linea and dati_treno fill; the other builds from generated sources of a line of 1,000,000
 * m. Each build writes into a fresh temporary folder. The shared helper runs pack twice: once on
 * the text dump printed, and once on a copy whose whole reals were rewritten as integers. The
 * second pass means pack must take each value's kind from the document, not from how the number is
 * spelled.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "driver/build_driver.h"
#include "driver/compile_step.h"
#include "model/file_names.h"
#include "scenario_generator.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"
#include "tools/whole_reals.h"
#include "writers/writers.h"

namespace scenario::testing {
namespace {

/// `dump --json` of the three binary files of `name` / `code` in `folder`, then `pack` of that
/// document, as printed and after a tool that writes whole reals as integers passed it on: the
/// files written must be those read, byte for byte.
void expect_pack_gives_the_same_files(const std::filesystem::path& folder, const std::string& name,
                                      const std::string& code) {
  // The names come from the model's naming helpers, so the files checked are the ones the build
  // wrote for this name and code, in the order profile, table, grid.
  const std::vector<std::string> files = {profile_file_name(name), table_file_name(name, code),
                                          grid_file_name(name, code)};
  std::vector<std::string> args = {"dump", "--json"};
  for (const std::string& file : files) {
    args.push_back((folder / file).string());
  }
  const ToolRun dumped = run_tool(args);
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  nlohmann::json document = nlohmann::json::parse(dumped.out);
  // At least one whole real must be rewritten; with none, the second document would equal the
  // first and the second pass would test nothing new.
  EXPECT_GT(whole_reals_as_integers(document), 0u);
  const std::string documents[] = {dumped.out, document.dump()};
  // Frees the parsed tree before the packs run; from here on only the two texts are needed.
  document = nullptr;
  for (const std::string& text : documents) {
    // The label is chosen by address: the first element of the array is the text as dump printed
    // it.
    SCOPED_TRACE(&text == &documents[0] ? "as dump printed it" : "whole reals as integers");
    TempFolder out;
    write_bytes(out / "files.json", text);
    const ToolRun packed =
        run_tool({"pack", (out / "files.json").string(), "--out", (out / "rebuilt").string()});
    ASSERT_EQ(packed.status, 0) << packed.err;
    for (const std::string& file : files) {
      SCOPED_TRACE(file);
      // Compared with == inside EXPECT_TRUE, so that a mismatch reports which file failed without
      // printing the bytes of both files.
      EXPECT_TRUE(read_bytes(out / "rebuilt" / file) == read_bytes(folder / file));
    }
  }
}

TEST(PackBuildTest, TheProgramsOwnBuild) {
  TempFolder folder;
  BuildState state;
  state.scenario_name = k_scenario_name;
  state.train_code = k_train_code;
  const Workspace workspace{real_file_system(), folder.path()};
  dati_linea(state, workspace);
  dati_treno(state, workspace);
  // The build must succeed here, or the dump below would read files that were never written.
  ASSERT_EQ(memorizza_percorso(state, workspace, 1, OnBuildError::stop).build_error, 0);
  expect_pack_gives_the_same_files(folder.path(), k_scenario_name, k_train_code);
}

TEST(PackBuildTest, ALineOfAMillionMetres) {
  TempFolder folder;
  // A line of 1,000,000 m, the longest that pack's limits allow (see the "longest line" cases in
  // pack_test).
  const bench::GeneratedSources sources = bench::generate_sources(1000000);
  // The sources go under the names that line_source_name and train_source_name give, so that
  // memorizza_percorso finds them without dati_linea or dati_treno being called.
  real_file_system().replace_file(folder / line_source_name("Lunga"), sources.line);
  real_file_system().replace_file(folder / train_source_name("Lunga", "LX 1"), sources.train);
  BuildState state;
  state.scenario_name = "Lunga";
  state.train_code = "LX 1";
  const Workspace workspace{real_file_system(), folder.path()};
  ASSERT_EQ(memorizza_percorso(state, workspace, 1, OnBuildError::stop).build_error, 0);
  expect_pack_gives_the_same_files(folder.path(), "Lunga", "LX 1");
}

}  // namespace
}  // namespace scenario::testing
