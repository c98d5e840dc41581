// Every input the fuzzer ever crashed on, compiled again: none may crash or leak any more.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "compile_input.h"
#include "support/test_support.h"

namespace scenario {
namespace {

TEST(FuzzRegressions, EveryKeptInputCompilesWithoutFault) {
  const std::filesystem::path inputs = SCENARIO_FUZZ_REGRESSIONS;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(inputs)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    testing::TempFolder folder;
    const std::string bytes = testing::read_bytes(entry.path());
    fuzz::compile_input(folder.path(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        bytes.size());
    ++count;
  }
  RecordProperty("inputs", count);
}

}  // namespace
}  // namespace scenario
