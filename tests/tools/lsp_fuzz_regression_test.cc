// The language server's fuzz input, run on the compile step's seeds and regressions and on every
// input it ever found a fault in: an editor's half-typed sources never crash the server.
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "lsp_input.h"
#include "support/test_support.h"

namespace scenario::testing {
namespace {

namespace fs = std::filesystem;

TEST(LspFuzzRegressions, EveryKnownInputIsAnswered) {
  int inputs = 0;
  for (const fs::path& folder :
       {fs::path(SCENARIO_FUZZ_CORPUS), fs::path(SCENARIO_FUZZ_REGRESSIONS),
        fs::path(SCENARIO_LSP_REGRESSIONS)}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".md") {
        continue;
      }
      SCOPED_TRACE(entry.path());
      const std::string input = read_bytes(entry.path());
      fuzz::lsp_input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
      ++inputs;
    }
  }
  EXPECT_GE(inputs, 3);  // the compile step's seeds at least
}

// Half-typed sources as an editor holds them between two keys: a record cut in its values, a
// keyword cut, a station name with an accent, a line of nothing but separators.
TEST(LspFuzzRegressions, HalfTypedSourcesAreAnswered) {
  const std::string inputs[] = {
      std::string("[generale]\nlunghezza percorso, 3") + '\0' + "[generale]\nsegnale, 12",
      std::string("[generale]\nlunghezza percorso, 30000\npend") + '\0' +
          "[generale]\nstazione, 0, 8, 400, 0, 0, 0, 1,1,0, 4,1,1, 99, 8,15,0, CITT\xC3\x80\n",
      std::string(",,,,\n\r\n,") + '\0' + ",,,\x80\xff",
      std::string(1, '\0'),
  };
  for (const std::string& input : inputs) {
    fuzz::lsp_input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
}

}  // namespace
}  // namespace scenario::testing
