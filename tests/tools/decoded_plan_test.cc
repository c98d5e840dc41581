/*
 * Checks the profile codec: encode_plan writes a DecodedPlan as the profile file's bytes and
 * decode_profile reads them back, so the two must undo each other on a hand-set plan and on a
 * built file.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "readback/decode.h"
#include "readback/decoded_plan.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

using tool::DecodedPlan;
using tool::PlanElement;

// Every kind of element, in both rows, encoded as the profile file holds it and read back.
TEST(DecodedPlan, EncodesEachElementWithItsTagAndReadsBackTheSame) {
  // Metres 0 to 2 in each of two rows; the unset elements are compared below too, so their default
  // form must survive as well.
  DecodedPlan plan = DecodedPlan::with_last_metre(2);
  plan.at(0, 0) = {ProfileTag::integer, 0};
  plan.at(0, 1) = {ProfileTag::integer, -2};
  plan.at(1, 0) = {ProfileTag::real, 1.0};
  plan.at(1, 2) = {ProfileTag::real, -std::numeric_limits<double>::infinity()};
  const std::string bytes = tool::encode_plan(plan);
  // The length 32 is needed because the literal holds zero bytes, where a constructor without a
  // length would stop.
  EXPECT_EQ(bytes, std::string("\x02\x00\x00\x00"
                               "\x02\x00\xFE\xFF"
                               "\x00\x00"
                               "\x05\x00\x00\x00\x00\x00\x00\x00\xF0\x3F"
                               "\x00\x00"
                               "\x05\x00\x00\x00\x00\x00\x00\x00\xF0\xFF",
                               32));
  const DecodedPlan back = tool::decode_profile(bytes);
  ASSERT_EQ(back.last_metre(), 2);
  for (int row = 0; row < 2; ++row) {
    for (std::int64_t m = 0; m <= 2; ++m) {
      SCOPED_TRACE(std::to_string(row) + "/" + std::to_string(m));
      EXPECT_EQ(back.at(row, m).tag, plan.at(row, m).tag);
      EXPECT_EQ(back.at(row, m).value, plan.at(row, m).value);
    }
  }
}

TEST(DecodedPlan, ABuiltProfileFileReadsBackToTheSameBytes) {
  TempFolder folder;
  write_hand_built(folder.path());
  const std::string bytes = read_bytes(folder / k_hand_profile);
  // Decoding then encoding a built file must give back every byte.
  EXPECT_EQ(tool::encode_plan(tool::decode_profile(bytes)), bytes);
}

}  // namespace
}  // namespace scenario::testing
