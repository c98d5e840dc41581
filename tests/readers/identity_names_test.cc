// Names that are not ASCII go into slots 85 and 86 as Windows-1252 bytes, and the integrity codes
// are computed from those bytes.
#include <gtest/gtest.h>

#include <string>

#include "model/stamping.h"
#include "readers/line_source_fixture.h"

namespace scenario::testing {
namespace {

TEST(IdentityNames, NamesAreStoredAndCodedInWindows1252) {
  // The code window of train code "Ré 1" and scenario name "Città": lower case, then the filler.
  const std::string window =
      "r\xE9 1citt\xE0"
      "aabbccddeeffgghh";
  ASSERT_EQ(window.size(), 25u);
  std::int32_t expected_st = 0;
  std::int32_t expected_og = 0;
  for (std::size_t i = 0; i < window.size(); ++i) {
    const auto byte = static_cast<unsigned char>(window[i]);
    expected_st += static_cast<std::int32_t>(i + 1) * byte;
    expected_og += byte;
  }
  struct Case {
    const char* what;
    std::string scenario, code;
    std::string slot_85, slot_86;
  };
  const Case cases[] = {
      {"UTF-8", "Citt\xC3\xA0", "R\xC3\xA9 1", "Citt\xE0", "R\xE9 1"},
      {"UTF-8 in capitals", "CITT\xC3\x80", "R\xC3\x89 1", "CITT\xC0", "R\xC9 1"},
      {"already Windows-1252 (not UTF-8)", "Citt\xE0", "R\xE9 1", "Citt\xE0", "R\xE9 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderRun run;
    run.state.scenario_name = c.scenario;
    run.state.train_code = c.code;
    run.run(line_with({}));
    ASSERT_EQ(run.state.build_error, 0);
    EXPECT_EQ(run.slot(85).text, c.slot_85);
    EXPECT_EQ(run.slot(86).text, c.slot_86);
    ASSERT_EQ(stamp_scenario(run.state), 0);
    EXPECT_EQ(run.slot(85).num_4, expected_st);
    EXPECT_EQ(run.cell(1).value_b, expected_og);
  }
}

}  // namespace
}  // namespace scenario::testing
