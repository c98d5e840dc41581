/*
 * Pins the integer rounding helpers behind the grid's cell numbers: round_half_even on a fraction
 * num / den, the cell rules built on it, and the narrowing of a value to its low 16 or 8 bits.
 */
#include "model/rounding.h"

#include <gtest/gtest.h>

namespace scenario {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    std::int64_t num, den, expected;
  };
  // Exact halves go to the even neighbour (5/2 gives 2, 7/2 gives 4, -5/2 gives -2); any other
  // fraction goes to the nearest integer, so 7/3 gives 2 and -3/5 gives -1.
  const Case cases[] = {
      {1, 2, 0},       {3, 2, 2},          {5, 2, 2},      {7, 2, 4},
      {-1, 2, 0},      {-3, 2, -2},        {-5, 2, -2},    {-2, 5, 0},
      {-3, 5, -1},     {1277, 5, 255},     {1278, 5, 256}, {8025, 50, 160},
      {8075, 50, 162}, {248000, 50, 4960}, {7, 3, 2},      {-7, 3, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
    EXPECT_EQ(round_half_even(c.num, c.den), c.expected);
  }
}

TEST(RoundHalfEven, CellRulesAddTheOneBeforeRounding) {
  // Point items: round(p / 50 + 1); 25 and 75 both land in cell 2, 125 in cell 4.
  EXPECT_EQ(point_item_cell(25), 2);
  EXPECT_EQ(point_item_cell(75), 2);
  EXPECT_EQ(point_item_cell(76), 3);
  EXPECT_EQ(point_item_cell(125), 4);
  EXPECT_EQ(point_item_cell(1025), 22);
  EXPECT_EQ(point_item_cell(1075), 22);
  EXPECT_EQ(point_item_cell(1076), 23);
  EXPECT_EQ(point_item_cell(7600), 153);
  // Stretch values and marker points: round(p / 50) with no offset.
  EXPECT_EQ(stretch_cell(125), 2);
  EXPECT_EQ(stretch_cell(175), 4);
  // grid_upper_index adds 140 cells before rounding: (241000 + 7000) / 50 = 4960, and 25 m gives
  // 140.5, which rounds to the even 140.
  EXPECT_EQ(grid_upper_index(241000), 4960);
  EXPECT_EQ(grid_upper_index(25), 140);
  EXPECT_EQ(grid_upper_index(75), 142);
  EXPECT_EQ(grid_upper_index(1025), 160);
  EXPECT_EQ(grid_upper_index(1075), 162);
}

TEST(Narrowing, KeepsTheLowBits) {
  // Only the low bits are kept: 40000 − 65536 = -25536, and low8 keeps the value modulo 256, so -1
  // becomes 255 and 300 becomes 44.
  EXPECT_EQ(low16(40000), -25536);
  EXPECT_EQ(low16(70000), 4464);
  EXPECT_EQ(low8(-11 + 100), 89);
  EXPECT_EQ(low8(-101 + 100), 255);
  EXPECT_EQ(low8(156 + 100), 0);
  EXPECT_EQ(low8(300), 44);
  EXPECT_EQ(low8(356), 100);
}

}  // namespace
}  // namespace scenario
