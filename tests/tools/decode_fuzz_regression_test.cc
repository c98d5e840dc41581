// The decoders' fuzz input, run on what it is seeded with and on every input it ever found a
// fault in: none may crash, hang or leak.
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "decode_input.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

void decode(const std::string& input) {
  fuzz::decode_input(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string le32(std::size_t n) {
  std::string out;
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>((n >> (8 * i)) & 0xFFu));
  }
  return out;
}

// The hand-built scenario's files in every form of the input, whole and cut at every length
// class: the same layouts the fuzzing run is seeded with.
TEST(DecodeFuzzRegressions, SeedsOfEveryFormReadBack) {
  TempFolder folder;
  write_hand_built(folder.path());
  const std::string table = read_bytes(folder / k_hand_table);
  const std::string grid = read_bytes(folder / k_hand_grid);
  const std::string profile = read_bytes(folder / k_hand_profile);
  const ToolRun document = run_tool(
      {"dump", "--json", (folder / k_hand_table).string(), (folder / k_hand_grid).string()});
  ASSERT_EQ(document.status, 0) << document.err;
  const std::string inputs[] = {
      '\0' + table,
      '\1' + grid,
      '\2' + profile,
      '\3' + le32(table.size()) + table + le32(grid.size()) + grid + profile,
      '\3' + le32(table.size()) + table + le32(grid.size()) + grid,
      '\3' + le32(table.size()) + table + le32(1u << 31) + grid,
      '\4' + document.out,
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(static_cast<int>(input[0]));
    for (std::size_t cut : {input.size(), input.size() / 2, std::size_t{7}, std::size_t{1}}) {
      decode(input.substr(0, cut));
    }
  }
}

TEST(DecodeFuzzRegressions, EveryKeptInputReadsBackWithoutFault) {
  const std::filesystem::path inputs = SCENARIO_DECODE_REGRESSIONS;
  for (const auto& entry : std::filesystem::directory_iterator(inputs)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    decode(read_bytes(entry.path()));
  }
}

}  // namespace
}  // namespace scenario::testing
