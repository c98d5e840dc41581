/*
 * Checks the profile file format through DecodedPlan, a plan of tagged elements that
 * encode_profile writes and decode_profile reads. The first test fills both rows by hand and pins
 * the exact bytes. The second encodes a LineProfile, decodes it and encodes the decoded plan
 * again, expecting the same bytes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "output/binary_decoders.h"
#include "output/binary_files.h"
#include "support/test_support.h"

namespace scenario::testing {
namespace {

// Every kind of element, in both rows, encoded as the profile file holds it and read back.
TEST(DecodedPlan, EncodesEachElementWithItsTagAndReadsBackTheSame) {
  DecodedPlan plan = DecodedPlan::with_last_metre(2);
  plan.at(0, 0) = {ProfileTag::integer, 0};
  plan.at(0, 1) = {ProfileTag::integer, -2};
  plan.at(1, 0) = {ProfileTag::real, 1.0};
  plan.at(1, 2) = {ProfileTag::real, -std::numeric_limits<double>::infinity()};
  const std::string bytes = encode_profile(plan);
  // Row 0 comes first: integers 0 and -2 (tag 02, two value bytes), then an empty metre as 00 00.
  // Row 1 holds the real 1.0, an empty metre, then minus infinity (tag 05, eight bytes).
  EXPECT_EQ(bytes, std::string("\x02\x00\x00\x00"
                               "\x02\x00\xFE\xFF"
                               "\x00\x00"
                               "\x05\x00\x00\x00\x00\x00\x00\x00\xF0\x3F"
                               "\x00\x00"
                               "\x05\x00\x00\x00\x00\x00\x00\x00\xF0\xFF",
                               32));
  const DecodedPlan back = decode_profile(bytes);
  ASSERT_EQ(back.last_metre(), 2);
  for (int row = 0; row < 2; ++row) {
    for (std::int64_t m = 0; m <= 2; ++m) {
      SCOPED_TRACE(std::to_string(row) + "/" + std::to_string(m));
      EXPECT_EQ(back.at(row, m).tag, plan.at(row, m).tag);
      EXPECT_EQ(back.at(row, m).value, plan.at(row, m).value);
    }
  }
}

TEST(DecodedPlan, AWrittenProfileReadsBackToTheSameBytes) {
  LineProfile profile;
  profile.create(7400);
  profile.set_starting_points();
  profile.straight_to(300);
  profile.curve_to(1300, 0.001);
  profile.straight_to(7000);  // metres 7001 .. 7400 stay empty
  const std::string bytes = encode_profile(profile);
  const DecodedPlan plan = decode_profile(bytes);
  ASSERT_EQ(plan.last_metre(), 7400);
  // Metre 1 of row 1 holds an integer, set by set_starting_points.
  EXPECT_EQ(plan.at(1, 1).tag, ProfileTag::integer);
  EXPECT_EQ(plan.at(0, 7000).tag, ProfileTag::real);
  EXPECT_EQ(plan.at(1, 7001).tag, ProfileTag::empty);
  // Encoding the decoded plan must give the original bytes, so tags, empty metres and the bits of
  // every real survive the round trip.
  EXPECT_EQ(encode_profile(plan), bytes);
}

}  // namespace
}  // namespace scenario::testing
