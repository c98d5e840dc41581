/*
 * Runs the whole source reader over a line source shaped like the program's own output, then
 * checks what it leaves in the track grid, the scenario table and the line profile.
 * program_like_line_source joins the writer's general section to curve, gradient, mountain,
 * speed-board and location-board records. ReaderRun writes that source, together with a train
 * source that yields nothing, and runs the reader. The test then reads cells, table slots and the
 * written plan. heading turns two neighbouring plan points into a direction, so that curves can be
 * checked by angle rather than by coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "readers/line_source_fixture.h"

namespace scenario {
namespace {

using testing::ReaderRun;

/// A line source laid out as the program writes it, with a few records of every kind.
std::vector<std::string> program_like_line_source() {
  std::vector<std::string> lines = testing::writers_general_section();
  const std::vector<std::string> rest = {
      "[curve]",
      "curvas3,  900,  1000",
      "curvad6,  93250,  250",
      "curvad3,  110600,  3000",
      "[pendenze]",
      "pendenza,  6000,   0",
      "pendenza,  30000,   -15",
      "pendenza,  94000,   10",
      "pendenza,  236000,   0",
      "[montagne]",
      "montagna,   24350,  26350,  11",
      "montagna,   93350,  98200,  11",
      "[cartelli]",
      "indicatori_vmax,  2950,  140,  160,  170,  0,  140,  160,  170,  0",
      "indicatori_vmax,  19150,  100,  105,  110,  2,  100,  105,  110,  2",
      "indicatori_vmax,  19450,  100,  105,  110,  1,  100,  105,  110,  1",
      "indicatori_vmax,  19750,  100,  105,  110,  0,  100,  105,  110,  0",
      "[indicazioni]",
      "cartello_indicatore,  97500,   (Km 208+500)",
      "cartello_indicatore,  212400,   (Km 323+402)",
      "[fine]"};
  // Appending keeps the general section first, with the sections after it in the order the program
  // writes them and "[fine]" last.
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

/// Direction of travel at `metre`, in radians from +y towards +x.
double heading(const testing::WrittenPlan& plan, std::int64_t metre) {
  // Value 0 is taken as x and value 1 as y, so atan2(dx, dy) gives 0 for travel along +y and a
  // negative angle for a turn to the left. At metre 901, dx = -0.0004 and dy is about 1, so the
  // heading is slightly negative. The caller must pass metre >= 1 so that metre - 1 is on the
  // plan.
  const double d0 = plan.value(0, metre) - plan.value(0, metre - 1);
  const double d1 = plan.value(1, metre) - plan.value(1, metre - 1);
  return std::atan2(d0, d1);
}

TEST(LineSourceCompile, ProgramLikeSourceFillsGridTableAndPlan) {
  ReaderRun run;
  run.run(program_like_line_source());
  // The remaining checks index cells and slots, which only hold meaningful data when the build
  // finished with code 0.
  ASSERT_EQ(run.state.build_error, 0);
  EXPECT_FALSE(run.line_source_left());
  EXPECT_FALSE(run.train_source_left());
  ASSERT_EQ(run.state.track_grid.upper(), 4960);

  // Gradients: each holds from round(position / 50) to the next record's cell.
  struct Stretch {
    std::int64_t first, last;
    std::uint8_t gradient;
  };
  // Each stored gradient is 100 plus the record's value: 0 gives 100, -15 gives 85 and 10 gives
  // 110. The stretches start at 30000 / 50 = 600, 94000 / 50 = 1880 and 236000 / 50 = 4720. The
  // last three cells, 4958 to 4960, are left at 0.
  for (const Stretch& s : {Stretch{0, 599, 100}, Stretch{600, 1879, 85}, Stretch{1880, 4719, 110},
                           Stretch{4720, 4957, 100}, Stretch{4958, 4960, 0}}) {
    for (std::int64_t i = s.first; i <= s.last; ++i) {
      ASSERT_EQ(run.cell(i).gradient, s.gradient) << "cell " << i;
    }
  }

  // Mountains: cells 487..526 and 1867..1963 with terrain 1, a marker on every fourth cell.
  EXPECT_EQ(run.cell(486).terrain, 0);
  // A span covers cells from start / 50 up to end / 50 - 1. For example, 26350 / 50 = 527 is the
  // first cell outside the span, and 98200 / 50 - 1 = 1963 is the last cell inside the second
  // span.
  EXPECT_EQ(run.cell(487).terrain, 1);
  EXPECT_EQ(run.cell(526).terrain, 1);
  EXPECT_EQ(run.cell(527).terrain, 0);
  EXPECT_EQ(run.cell(489).kind, k_kind_empty);
  // The markers checked here (490, 526, 1870, 1962) are 36 and 92 cells apart, multiples of four.
  // Cell 489, inside the span, holds no marker.
  EXPECT_EQ(run.cell(490).kind, k_kind_mountain_marker);
  EXPECT_EQ(run.cell(526).kind, k_kind_mountain_marker);
  EXPECT_EQ(run.cell(1867).terrain, 1);
  EXPECT_EQ(run.cell(1963).terrain, 1);
  EXPECT_EQ(run.cell(1870).kind, k_kind_mountain_marker);
  EXPECT_EQ(run.cell(1962).kind, k_kind_mountain_marker);

  // Speed-indicator boards: 100 x (speed / 5) + speed / 5 on both sides, stripes 10 x left + right.
  struct Board {
    std::int64_t cell;
    std::int16_t a, b, c, d;
  };
  // A board lands one cell after position / 50: 2950 / 50 = 59 gives cell 60, and 19150 / 50 = 383
  // gives cell 384. Speeds are stored as km/h / 5, so 140 on both sides gives 100 x 28 + 28 =
  // 2828. Stripes 2 and 2 give 10 x 2 + 2 = 22.
  for (const Board& b : {Board{60, 2828, 3232, 3434, 0}, Board{384, 2020, 2121, 2222, 22},
                         Board{390, 2020, 2121, 2222, 11}, Board{396, 2020, 2121, 2222, 0}}) {
    SCOPED_TRACE(b.cell);
    const TrackCell& cell = run.cell(b.cell);
    EXPECT_EQ(cell.kind, k_kind_speed_board);
    EXPECT_EQ(cell.value_a, b.a);
    EXPECT_EQ(cell.value_b, b.b);
    EXPECT_EQ(cell.value_c, b.c);
    EXPECT_EQ(cell.value_d, b.d);
  }

  // Location boards, the second inside the second mountain span.
  EXPECT_EQ(run.cell(1951).kind, k_kind_location_board);
  EXPECT_EQ(run.cell(1951).value_a, 80);
  EXPECT_EQ(run.cell(1951).terrain, 1);
  EXPECT_EQ(run.cell(4249).kind, k_kind_location_board);
  EXPECT_EQ(run.cell(4249).value_a, 79);
  EXPECT_EQ(run.slot(80).text, "(Km 208+500)");
  EXPECT_EQ(run.slot(79).text, "(Km 323+402)");
  EXPECT_EQ(run.slot(78).text, "");

  // These slots hold general-section values: 111000 is the first progressive's middle value,
  // 241000 is the line length, and 239000 comes from the four-code repetition record.
  EXPECT_EQ(run.slot(81).num_2, 111000);
  EXPECT_EQ(run.slot(84).num_2, 241000);
  EXPECT_EQ(run.slot(85).num_1, 1);
  EXPECT_EQ(run.slot(86).num_2, 239000);
  EXPECT_EQ(run.slot(86).num_3, 4);

  // The plan: straight to metre 900, then left by 0.4 rad, right by 0.75 and by 1.2.
  const testing::WrittenPlan plan = run.written_plan();
  // The plan runs on past the 241000 m line length, up to 248000, which is the grid's last cell
  // times 50.
  ASSERT_EQ(plan.last_metre(), 248000);
  EXPECT_EQ(plan.value(0, 900), 0.0);
  EXPECT_EQ(plan.value(1, 900), 900.0);
  EXPECT_DOUBLE_EQ(plan.value(0, 901), -0.0004);
  EXPECT_NEAR(heading(plan, 1900), -0.4, 1e-6);
  EXPECT_NEAR(heading(plan, 93250), -0.4, 1e-6);
  // The heading is checked just past each curve's start and again at the next curve's start. It
  // goes from -0.4 to 0.35 (right by 0.75) and then to 1.55 (right by 1.2).
  EXPECT_NEAR(heading(plan, 93500), 0.35, 1e-5);
  EXPECT_NEAR(heading(plan, 110600), 0.35, 1e-5);
  EXPECT_NEAR(heading(plan, 113600), 1.55, 1e-5);
  EXPECT_NEAR(heading(plan, 247998), 1.55, 1e-5);
  // Straight stretches keep their step.
  EXPECT_NEAR(plan.value(0, 50000) - plan.value(0, 49999),
              plan.value(0, 2000) - plan.value(0, 1999), 1e-9);
  // Axis 0 is still real at 247998, while axis 1 is empty from 247999 on.
  EXPECT_EQ(plan.tag(0, 247998), ProfileTag::real);
  EXPECT_EQ(plan.tag(1, 247999), ProfileTag::empty);
  EXPECT_EQ(plan.tag(1, 248000), ProfileTag::empty);
}

}  // namespace
}  // namespace scenario
