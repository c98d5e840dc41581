// The fuzzer's seeds and every input it ever crashed on, compiled again through the compile
// library: none may crash or leak.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "compile_input.h"
#include "support/test_support.h"

namespace scenario {
namespace {

TEST(FuzzRegressions, EverySeedAndKeptInputCompilesWithoutFault) {
  int count = 0;
  for (const std::filesystem::path folder : {SCENARIO_FUZZ_REGRESSIONS, SCENARIO_FUZZ_CORPUS}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") {
        continue;
      }
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = testing::read_bytes(entry.path());
      fuzz::compile_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++count;
    }
  }
  EXPECT_GT(count, 0);
  RecordProperty("inputs", count);
}

}  // namespace
}  // namespace scenario
