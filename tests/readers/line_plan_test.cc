#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "readers/line_source_fixture.h"

namespace scenario {
namespace {

using testing::line_with;
using testing::ReaderRun;
using testing::WrittenPlan;

double x_at(const WrittenPlan& plan, std::int64_t metre) {
  return plan.value(0, metre);
}
double y_at(const WrittenPlan& plan, std::int64_t metre) {
  return plan.value(1, metre);
}

TEST(LinePlan, WithoutCurvesThePlanRunsStraightToTwoMetresBeforeItsEnd) {
  ReaderRun run;
  run.run(line_with({}, 1000));
  ASSERT_EQ(run.state.build_error, 0);
  const WrittenPlan plan = run.written_plan();
  ASSERT_EQ(plan.last_metre(), 8000);
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(plan.tag(row, 0), ProfileTag::integer);
    EXPECT_EQ(plan.tag(row, 1), ProfileTag::integer);
    EXPECT_EQ(plan.tag(row, 7998), ProfileTag::real);
    EXPECT_EQ(plan.tag(row, 7999), ProfileTag::empty);
    EXPECT_EQ(plan.tag(row, 8000), ProfileTag::empty);
  }
  EXPECT_EQ(y_at(plan, 1), 1.0);
  for (std::int64_t m = 2; m <= 7998; ++m) {
    ASSERT_EQ(x_at(plan, m), 0.0) << m;
    ASSERT_EQ(y_at(plan, m), static_cast<double>(m)) << m;
  }
  // Gradients too stop three cells before the grid's end.
  EXPECT_EQ(run.cell(157).gradient, 100);
  EXPECT_EQ(run.cell(158).gradient, 0);
  EXPECT_EQ(run.cell(160).gradient, 0);
}

// A curve bends metres start + 1 to start + length; the metres before run straight.
TEST(LinePlan, RightCurveOfClassFour) {
  ReaderRun run;
  run.run(line_with({"curvad4,  22450,  400"}));
  ASSERT_EQ(run.state.build_error, 0);
  const WrittenPlan plan = run.written_plan();
  EXPECT_EQ(x_at(plan, 22450), 0.0);
  EXPECT_EQ(y_at(plan, 22450), 22450.0);
  EXPECT_DOUBLE_EQ(x_at(plan, 22451), 0.001);
  EXPECT_DOUBLE_EQ(y_at(plan, 22451), 22451.0);
  // 400 metres at 0.001 per metre turn the direction by about 0.4 radians to the right.
  const double d0 = x_at(plan, 22850) - x_at(plan, 22849);
  const double d1 = y_at(plan, 22850) - y_at(plan, 22849);
  EXPECT_NEAR(std::atan2(d0, d1), 0.4, 1e-6);
  // From metre 22851 on the plan runs straight again.
  EXPECT_DOUBLE_EQ(x_at(plan, 22851) - x_at(plan, 22850), d0);
  EXPECT_DOUBLE_EQ(y_at(plan, 22851) - y_at(plan, 22850), d1);
}

// The class is the first of the digits 1 to 6 in the keyword; an "s" in any case turns left.
TEST(LinePlan, CurveClassAndSideComeFromTheKeyword) {
  struct Case {
    const char* keyword;
    double w;
  };
  const Case cases[] = {{"curvad1", 0.0001},  {"curvad2", 0.0002},   {"curvad3", 0.0004},
                        {"curvad4", 0.001},   {"curvad5", 0.002},    {"curvad6", 0.003},
                        {"curvas4", -0.001},  {"CURVAS4", -0.001},   {"Curva D4", 0.001},
                        {"curvad52", 0.0002}, {"curvas25", -0.0002}, {"curva 7 6", 0.003}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    ReaderRun run;
    run.run(line_with({std::string(c.keyword) + ", 1, 10"}, 1000));
    ASSERT_EQ(run.state.build_error, 0);
    const WrittenPlan plan = run.written_plan();
    // Metre 2 is already bent: the first step (0, 1) turned by w.
    EXPECT_DOUBLE_EQ(x_at(plan, 2), c.w);
    EXPECT_DOUBLE_EQ(y_at(plan, 2), 2.0);
    EXPECT_DOUBLE_EQ(x_at(plan, 3), 3 * c.w);
    EXPECT_DOUBLE_EQ(y_at(plan, 3), 3.0 - c.w * c.w);
  }
}

TEST(LinePlan, OverlappingCurveBendsOnlyTheMetresNotYetComputed) {
  ReaderRun run;
  run.run(line_with({"curvad4, 100, 100", "curvas4, 150, 10", "curvas4, 190, 20"}, 1000));
  ASSERT_EQ(run.state.build_error, 0);
  const WrittenPlan plan = run.written_plan();
  // Metres 201 to 210 bend left; metres up to 200 are those of the first curve.
  const double d0_200 = x_at(plan, 200) - x_at(plan, 199);
  EXPECT_GT(d0_200, 0.0);
  const double d1_200 = y_at(plan, 200) - y_at(plan, 199);
  const double d0_201 = x_at(plan, 201) - x_at(plan, 200);
  EXPECT_NEAR(d0_201, d0_200 - 0.001 * d1_200, 1e-12);
}

TEST(LinePlan, CurveRefusals) {
  struct Case {
    const char* name;
    std::int32_t length;
    const char* record;
    std::int32_t code;
    std::int64_t last_computed;  // last metre with a value (metres after it are empty)
  };
  const Case cases[] = {
      {"no class digit", 1000, "curvad, 100, 50", 103, 1},
      {"class digit out of range", 1000, "curvad7, 100, 50", 103, 1},
      {"ends on the plan's last metre", 1000, "curvad4, 7000, 1000", 0, 8000},
      {"ends beyond the plan's last metre", 1000, "curvad4, 7000, 1001", 103, 1},
      {"ends just before metre 1,000,000", 1000000, "curvad4, 999990, 9", 0, 1006998},
      {"bends metre 1,000,000", 1000000, "curvad4, 999990, 10", 103, 1000000},
      {"runs straight past metre 1,000,000", 1000000, "curvad4, 1000500, 10", 103, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderRun run;
    run.run(line_with({c.record, "pendenza, 2000, 5"}, c.length));
    EXPECT_EQ(run.state.build_error, c.code);
    const WrittenPlan plan = run.written_plan();
    EXPECT_NE(plan.tag(0, c.last_computed), ProfileTag::empty);
    if (c.last_computed < plan.last_metre()) {
      EXPECT_EQ(plan.tag(0, c.last_computed + 1), ProfileTag::empty);
    }
    if (c.code != 0) {
      EXPECT_FALSE(run.line_source_left());
      EXPECT_TRUE(run.train_source_left());
      EXPECT_EQ(run.cell(0).gradient, 0);  // no fills
    }
  }
}

TEST(LinePlan, WithoutProfileCurvesChangeNothing) {
  ReaderRun run(0);
  run.run(line_with({"curvad, 100, 50", "curvas4, 200, 7900", "pendenza, 1000, 1"}, 1000));
  EXPECT_EQ(run.state.build_error, 0);
  EXPECT_FALSE(run.state.line_profile.exists());
  EXPECT_EQ(run.cell(20).gradient, 101);
}

}  // namespace
}  // namespace scenario
