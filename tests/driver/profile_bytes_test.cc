// The profile file's bytes, pinned by their SHA-256: the program's own build, generated lines of
// 241,000 and 1,000,000 m, and what a build that goes on after an error writes when the code
// stopped the reading halfway through the curves (the metres computed until then, the rest empty).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/build_driver.h"
#include "driver/compile_step.h"
#include "model/file_names.h"
#include "platform/posix_file_system.h"
#include "scenario_generator.h"
#include "support/sha256.h"
#include "support/test_support.h"

namespace scenario {
namespace {

using testing::read_bytes;
using testing::sha256_hex;
using testing::TempFolder;

TEST(ProfileBytes, ProgramBuild) {
  TempFolder folder;
  BuildState state;
  ASSERT_EQ(form_load(state, Workspace{real_file_system(), folder.path()}), 0);
  const std::string bytes = read_bytes(folder / profile_file_name(k_scenario_name));
  EXPECT_EQ(bytes.size(), 4959964u);
  EXPECT_EQ(sha256_hex(bytes), "9a9e873cf4c69b3108f5efa662e336a9160fa10074afce64911732bd50405373");
}

/// Makes the middle one of the line source's curve records name no class, so that the reading
/// stops there with code 103.
std::string without_class_midway(std::string line) {
  std::vector<std::size_t> curves;
  for (std::size_t at = line.find("\ncurva"); at != std::string::npos;
       at = line.find("\ncurva", at + 1)) {
    curves.push_back(at);
  }
  EXPECT_GT(curves.size(), 10u);
  if (!curves.empty()) {
    const std::size_t digit = line.find_first_of("123456", curves[curves.size() / 2]);
    line.at(digit) = '7';
  }
  return line;
}

TEST(ProfileBytes, GeneratedLines) {
  struct Case {
    std::int32_t length;
    bool stopped_midway;
    std::int32_t code;
    std::size_t bytes;  // 20 L + 139964 for a complete plan
    const char* sha256;
  };
  const Case cases[] = {
      {241000, false, 0, 4959964,
       "364fd8645a408862f775fc48a69bbdf02c33de0a1d1e5f005c511185c76e9c36"},
      {1000000, false, 0, 20139964,
       "da4c6ed6f4c55cd7a1fac9bc4ee173f70127f1a094faa5305cc7871a3a0534ed"},
      // Metres 2 to 115550 computed, the 132450 after them empty.
      {241000, true, 103, 2840796,
       "26d5ac9f0a8df0b8b7e7137814bc90b972f12aa64f4cebea05df18c75809044a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.stopped_midway ? " m, stopped midway" : " m"));
    TempFolder folder;
    const Workspace workspace{real_file_system(), folder.path()};
    bench::GeneratedSources sources = bench::generate_sources(c.length);
    if (c.stopped_midway) {
      sources.line = without_class_midway(sources.line);
    }
    BuildState state;
    state.scenario_name = "Bench";
    state.train_code = "B 1";
    real_file_system().replace_file(folder / line_source_name("Bench"), sources.line);
    real_file_system().replace_file(folder / train_source_name("Bench", "B 1"), sources.train);
    const CompileResult result =
        memorizza_percorso(state, workspace, 1, OnBuildError::write_anyway);
    EXPECT_EQ(result.build_error, c.code);
    const std::string bytes = read_bytes(folder / profile_file_name("Bench"));
    EXPECT_EQ(bytes.size(), c.bytes);
    EXPECT_EQ(sha256_hex(bytes), c.sha256);
  }
}

}  // namespace
}  // namespace scenario
