// The scenarios under examples/: the author's example builds without a word, and the program's
// own sources there are exactly what its writers write.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "driver/build_driver.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"
#include "writers/writers.h"

namespace scenario::testing {
namespace {

// SCENARIO_SOURCE_DIR roots the path in the source tree, so these tests find the examples whatever
// folder they run in.
const std::filesystem::path k_examples = std::filesystem::path(SCENARIO_SOURCE_DIR) / "examples";

TEST(ExamplesTest, TheAuthorsExampleBuildsWithoutADiagnostic) {
  TempFolder out;
  // With --json the report arrives on standard output as JSON and is parsed below; status 0
  // together with an empty diagnostics list shows a build with no finding at all.
  const ToolRun run = run_tool({"compile", "--line", (k_examples / "Valdora_linea.txt").string(),
                                "--train", (k_examples / "Valdora_R 3105-.txt").string(), "--out",
                                out.path().string(), "--json", "--werror"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const nlohmann::json report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report.at("diagnostics"), nlohmann::json::array());
  // The names come from the sources: "Valdora_R 3105-.txt" loses its trailing "-" to give the
  // table and grid files, and the line source gives the profile file; the array is compared in
  // order.
  EXPECT_EQ(report.at("written"),
            nlohmann::json({"Valdora_linea.dat", "Valdora_R 3105.sim", "Valdora_R 3105.dat"}));
  EXPECT_EQ(run.err, "");
}

TEST(ExamplesTest, TheProgramsOwnSourcesAreWhatItsWritersWrite) {
  TempFolder folder;
  BuildState state;
  state.scenario_name = k_scenario_name;
  state.train_code = k_train_code;
  const Workspace workspace{real_file_system(), folder.path()};
  // These writers produce the sources in the workspace's folder, and the names the loop reads must
  // be the ones they form from k_scenario_name and k_train_code.
  dati_linea(state, workspace);
  dati_treno(state, workspace);
  for (const char* name : {"Velmara_Ostrina2_linea.txt", "Velmara_Ostrina2_TX 2761-.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_bytes(k_examples / "program" / name), read_bytes(folder / name));
  }
}

}  // namespace
}  // namespace scenario::testing
