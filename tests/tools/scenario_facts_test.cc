// The facts every picture of a build takes: the author's example compiled for real, the
// hand-built scenario, and plans made by hand for the curves.
#include "readback/scenario_facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/line_profile.h"
#include "readback/load.h"
#include "support/test_support.h"
#include "tools/tool_fixture.h"

namespace scenario::testing {
namespace {

using tool::ApproachFact;
using tool::CurveFact;
using tool::derive_facts;
using tool::plan_access;
using tool::PlanAccess;
using tool::ScenarioFacts;

// The examples folder under the source root named by the SCENARIO_SOURCE_DIR macro.
const std::filesystem::path k_examples = std::filesystem::path(SCENARIO_SOURCE_DIR) / "examples";

// Finds the single built scenario in the folder, with neither name nor train code given, loads it
// and derives its facts.
ScenarioFacts facts_of(const std::filesystem::path& folder) {
  return derive_facts(
      tool::load_scenario(tool::find_built_scenario(folder, std::nullopt, std::nullopt)));
}

/// The author's example (examples/Valdora_*), compiled by the tool.
class ExampleFactsTest : public ::testing::Test {
 protected:
  // Compiles the example once; the facts derived from it are shared by every test of the suite and
  // freed in TearDownTestSuite.
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    const ToolRun run = run_tool({"compile", "--line", (k_examples / "Valdora_linea.txt").string(),
                                  "--train", (k_examples / "Valdora_R 3105-.txt").string(), "--out",
                                  folder_->path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    facts_ = new ScenarioFacts(facts_of(folder_->path()));
  }
  static void TearDownTestSuite() {
    delete facts_;
    delete folder_;
  }
  static TempFolder* folder_;
  static ScenarioFacts* facts_;
};
TempFolder* ExampleFactsTest::folder_ = nullptr;
ScenarioFacts* ExampleFactsTest::facts_ = nullptr;

TEST_F(ExampleFactsTest, LineKilometresAndRunOff) {
  const ScenarioFacts& f = *facts_;
  EXPECT_EQ(f.scenario_name, "Valdora");
  EXPECT_EQ(f.train_code, "R 3105");
  EXPECT_EQ(f.line_length_m, 30000);
  EXPECT_EQ(f.cell_count, 741);
  // The expected figures fit 50 m cells: 741 cells end at 741 × 50 = 37050 m, and the slowdown's
  // cell 321 below starts at 320 × 50 = 16000 m.
  EXPECT_EQ(f.valued_cells, 738) << "the last three cells hold no stretch value";
  EXPECT_EQ(f.run_off_from_m, 30000);
  EXPECT_EQ(f.grid_end_m, 37050);
  EXPECT_EQ(f.plan_last_metre, 37000);
  // chainage maps a position to a line chainage in metres, km_text writes it as kilometres with
  // three decimals, and positions_of goes back from chainage to positions.
  EXPECT_EQ(f.chainage.at(16000), 58000);
  EXPECT_EQ(tool::km_text(*f.chainage.at(16000)), "58.000");
  EXPECT_EQ(f.chainage.positions_of(58000), std::vector<std::int64_t>{16000});
  EXPECT_EQ(f.speed_limit.back().last_cell, 737);
  EXPECT_EQ(f.speed_limit.front().value, 100);
  EXPECT_EQ(f.speed_limit.front().stored, 20);
  EXPECT_EQ(f.gradient.back().value, 0);
}

TEST_F(ExampleFactsTest, StationsWithTheirTimesMarkersAndApproachCells) {
  struct Case {
    const char* name;
    std::int64_t start, end, position;
    std::optional<std::int64_t> time_s;
    std::int64_t marker;
  };
  // Times are seconds since midnight, so 8 * 3600 + 15 * 60 = 29700 is 08:15; SAN VITO ALTO has no
  // time.
  const Case cases[] = {
      {"VALDORA", -400, 400, 0, 8 * 3600 + 15 * 60, 7},
      {"CASTELROSSO", 8750, 9250, 9000, 8 * 3600 + 23 * 60 + 30, 184},
      {"SAN VITO ALTO", 18800, 19200, 19000, std::nullopt, 383},
      {"PIEVESCURA", 28650, 29350, 29000, 8 * 3600 + 41 * 60, 586},
  };
  ASSERT_EQ(facts_->stations.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const tool::StationFact& s = facts_->stations[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.name, c.name);
    // Slots are numbered from 1 in the order of the stations.
    EXPECT_EQ(s.slot, static_cast<int>(i) + 1);
    EXPECT_EQ(s.start_m, c.start);
    EXPECT_EQ(s.end_m, c.end);
    EXPECT_EQ(s.position_m, c.position);
    EXPECT_EQ(s.time_s, c.time_s);
    EXPECT_EQ(s.marker_cell, c.marker);
    // A station's approach cells are the four cells just before its marker, nearest first.
    EXPECT_EQ(s.approach_cells,
              (std::vector<std::int64_t>{c.marker - 1, c.marker - 2, c.marker - 3, c.marker - 4}));
    // The approach fact on the cell just before the marker announces the station, one cell ahead.
    const ApproachFact& nearest =
        *std::find_if(facts_->approach.begin(), facts_->approach.end(),
                      [&](const ApproachFact& a) { return a.cell == c.marker - 1; });
    EXPECT_EQ(nearest.announces, ApproachFact::Announces::station);
    EXPECT_EQ(nearest.code, 81);
    EXPECT_EQ(nearest.cells_before, 1);
  }
}

TEST_F(ExampleFactsTest, SignalsReadBackAsTheirRecords) {
  const ScenarioFacts& f = *facts_;
  ASSERT_EQ(f.signals.size(), 8u);
  const tool::SignalFact& delayed = f.signals[4];
  EXPECT_EQ(delayed.number, 5);
  EXPECT_EQ(delayed.cell, 371);
  EXPECT_EQ(delayed.record, "segnale 18500: sx 2, s 4 1 0, rapp 0, dx 1, d 3 1 0, tempo 120");
  EXPECT_TRUE(delayed.record_builds_cell);
  // A signal's approach cells are every second cell before it: cell 371 gives 369, 367, 365, 363.
  EXPECT_EQ(delayed.approach_cells, (std::vector<std::int64_t>{369, 367, 365, 363}));
  for (const tool::SignalFact& s : f.signals) {
    SCOPED_TRACE(s.record);
    EXPECT_EQ(s.approach_cells.size(), 4u);
    // Every signal's record begins with its position and the same left-side fields.
    EXPECT_EQ(s.record.find("segnale " + std::to_string(s.position_m) + ": sx 2, s 4 1 0"), 0u);
    EXPECT_TRUE(s.marker_cells.empty()) << "no signal stands near the slowdown's boards";
  }
  const auto approach = std::find_if(f.approach.begin(), f.approach.end(),
                                     [](const ApproachFact& a) { return a.cell == 365; });
  ASSERT_NE(approach, f.approach.end());
  EXPECT_EQ(approach->announces, ApproachFact::Announces::signal);
  EXPECT_EQ(approach->code, 73);
  EXPECT_EQ(approach->target_cell, 371);
  // Cell 365 is 371 - 365 = 6 cells before its signal.
  EXPECT_EQ(approach->cells_before, 6);
}

TEST_F(ExampleFactsTest, SlowdownWithItsBoardsAndMarkers) {
  ASSERT_EQ(facts_->slowdowns.size(), 1u);
  const tool::SlowdownFact& s = facts_->slowdowns.front();
  EXPECT_EQ(s.start_cell, 321);
  EXPECT_EQ(s.start_m, 16000);
  EXPECT_EQ(s.end_cell, 327);
  EXPECT_EQ(s.end_m, 16300);
  EXPECT_TRUE(s.has_end);
  EXPECT_EQ(s.speed_kmh, 60);
  EXPECT_EQ(s.d_v, 60);
  EXPECT_EQ(s.warning_cell, 297);
  EXPECT_EQ(s.warning_m, 14800);
  EXPECT_EQ(s.warning_speed_kmh, 60);
  // The slowdown's approach cells are the four cells before its warning cell 297, nearest first.
  EXPECT_EQ(s.approach_cells, (std::vector<std::int64_t>{296, 295, 294, 293}));
  // Speed markers before the start cell 321, nearest first.
  EXPECT_EQ(s.marker_cells, (std::vector<std::int64_t>{316, 310, 303}));
}

TEST_F(ExampleFactsTest, CurvesMountainsAndMarkers) {
  struct Case {
    std::int64_t start, end;
    int curve_class;
    bool right;
    double radius;
  };
  // Each case is start, end, class, right-hand or not, and radius; radii are compared within one
  // millionth of their value.
  const Case cases[] = {{2500, 3300, 4, true, 1000},
                        {7000, 8200, 3, false, 2500},
                        {15500, 15900, 5, true, 500},
                        {21000, 23000, 2, false, 5000}};
  ASSERT_EQ(facts_->curves.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const CurveFact& c = facts_->curves[i];
    SCOPED_TRACE(tool::curve_text(c));
    EXPECT_EQ(c.start_m, cases[i].start);
    EXPECT_EQ(c.end_m, cases[i].end);
    EXPECT_EQ(c.curve_class, cases[i].curve_class);
    EXPECT_EQ(c.right, cases[i].right);
    EXPECT_NEAR(c.radius_m, cases[i].radius, cases[i].radius * 1e-6);
  }
  // The text gives the side, the class, the radius and the length, here 8200 - 7000 = 1200 m.
  EXPECT_EQ(tool::curve_text(facts_->curves[1]),
            "left-hand curve of class 3 (radius 2500 m, 1200 m)");
  ASSERT_EQ(facts_->mountains.size(), 1u);
  EXPECT_EQ(facts_->mountains[0].first_cell, 200);
  EXPECT_EQ(facts_->mountains[0].last_cell, 239);
  EXPECT_EQ(facts_->mountains[0].type, 1);
  EXPECT_EQ(facts_->mountains[0].markers, 10);
  // item_at returns the item on a cell, or nullptr when there is none.
  const tool::ItemFact* marker = facts_->item_at(460);
  ASSERT_NE(marker, nullptr);
  EXPECT_STREQ(marker->kind_name, "speed marker");
  EXPECT_EQ(marker->values, (std::vector<tool::Field>{{"speed_kmh", 90}}));
}

TEST(ScenarioFactsTest, SlotTextsAreKeptOnceAndItemsNameTheirSlot) {
  // hand_built_scenario's grid and table are derived with an empty PlanAccess throughout these
  // tests.
  BuildState s = hand_built_scenario();
  // Every free cell from 200 on names the same board text.
  for (std::int64_t cell = 200; cell < 330; ++cell) {
    s.track_grid.at(cell).kind = k_kind_location_board;
    s.track_grid.at(cell).value_a = 80;
  }
  const ScenarioFacts f = derive_facts(s.track_grid, s.scenario_table, PlanAccess{});
  std::size_t naming = 0;
  for (const tool::ItemFact& item : f.items) {
    naming += item.slot == 80 ? 1u : 0u;
  }
  // The loop sets 130 cells, 200 to 329, so the expected 131 counts one more item naming slot 80
  // besides them.
  EXPECT_EQ(naming, 131u);
  // However many items name a slot, its text is listed once in texts.
  EXPECT_EQ(std::count_if(f.texts.begin(), f.texts.end(),
                          [](const tool::SlotText& t) { return t.text == "(Km 208+500)"; }),
            1);
  EXPECT_EQ(f.text_of(80), "(Km 208+500)");
  EXPECT_EQ(f.text_of(79), "odd \xEF\xBF\xBD byte");  // unassigned in the code page
  EXPECT_EQ(f.text_of(2), "BETA \xC3\x88");
  // A slot without text reads as the empty string.
  EXPECT_EQ(f.text_of(40), "");
  // With an empty PlanAccess there are no curves, and plan_last_metre is -1.
  EXPECT_TRUE(f.curves.empty());
  EXPECT_EQ(f.plan_last_metre, -1);
}

TEST(ScenarioFactsTest, ChainageFromEntriesInAnyOrder) {
  ScenarioTable table;
  reset_table(table);
  // Not in order: 12000 reads 50000, 5000 reads 20000, 0 reads 100000.
  table[81].num_1 = 12000;
  table[81].num_2 = 50000;
  table[82].num_1 = 5000;
  table[82].num_2 = 20000;
  table[83].num_1 = 0;
  table[83].num_2 = 100000;
  TrackGrid grid;
  grid.create(10);
  // Sorted by position the entries are 0 → 100000, 5000 → 20000 and 12000 → 50000, and a position
  // counts on from its span's chainage: 4999 gives 104999, 11999 gives 20000 + 6999 = 26999 and
  // 12050 gives 50050.
  const ScenarioFacts f = derive_facts(grid, table, PlanAccess{});
  const struct {
    std::int64_t position;
    std::optional<std::int64_t> chainage;
  } cases[] = {{-1, std::nullopt}, {0, 100000},    {4999, 104999},
               {5000, 20000},      {11999, 26999}, {12050, 50050}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(f.chainage.at(c.position), c.chainage);
  }
  // 104000 is reached at 4000 in the first span and at 12000 + 54000 = 66000 in the last, which
  // has no end; no span reaches 30000.
  EXPECT_EQ(f.chainage.positions_of(104000), (std::vector<std::int64_t>{4000, 66000}));
  EXPECT_EQ(f.chainage.positions_of(30000), std::vector<std::int64_t>{});
  // km_text keeps the sign and writes three decimals.
  EXPECT_EQ(tool::km_text(-1500), "-1.500");
  EXPECT_EQ(tool::km_text(324950), "324.950");

  reset_table(table);  // every entry 0: no kilometres
  EXPECT_TRUE(derive_facts(grid, table, PlanAccess{}).chainage.spans.empty());
}

TEST(ScenarioFactsTest, HandBuiltSignalsAndAStationWithoutApproachCells) {
  const BuildState s = hand_built_scenario();
  const ScenarioFacts f = derive_facts(s.track_grid, s.scenario_table, PlanAccess{});
  ASSERT_EQ(f.signals.size(), 2u);
  EXPECT_EQ(f.signals[0].record, "segnale 3000: sx 2, s 5 0 0, rapp 1, dx 0, d 2 0 0, tempo 113");
  EXPECT_TRUE(f.signals[0].record_builds_cell);
  EXPECT_EQ(f.signals[1].record, "segnale 7600: sx 2, s 4 1 0, rapp 0, dx 1, d 3 1 0, tempo 0");
  // A speed marker two cells before the slowdown's start window: the pass's window cell 95.
  ASSERT_EQ(f.slowdowns.size(), 1u);
  // The slowdown's only speed marker is cell 95.
  EXPECT_EQ(f.slowdowns[0].marker_cells, std::vector<std::int64_t>{95});
  // The second station has its marker at cell 126 but no approach cells.
  EXPECT_EQ(f.stations[1].marker_cell, 126);
  EXPECT_TRUE(f.stations[1].approach_cells.empty());

  // An opening delay without sx 2 cannot come from a record.
  BuildState odd = hand_built_scenario();
  // With open_delay set and this value_d, the second signal's record_builds_cell must be false.
  odd.track_grid.at(153).value_d = 4;  // sx 1, dx 1
  odd.track_grid.at(153).open_delay = 40;
  EXPECT_FALSE(
      derive_facts(odd.track_grid, odd.scenario_table, PlanAccess{}).signals[1].record_builds_cell);
}

/// A plan made point by point: `turn(m)` is the curvature factor of metre m (0 straight).
PlanAccess made_plan(std::int64_t last, double (*turn)(std::int64_t), std::vector<PlanPoint>& at) {
  // Points go into the caller's vector: the returned access captures it by reference and reads it
  // without bounds checks, so it must outlive the access and m must stay within 0 to last.
  at.assign(static_cast<std::size_t>(last + 1), {});
  // Point 0 stays {0, 0} and point 1 is {0, 1}, so the first step is one unit along y.
  at[1] = {0, 1};
  for (std::int64_t m = 2; m <= last; ++m) {
    const PlanPoint a = at[static_cast<std::size_t>(m - 1)];
    const PlanPoint b = at[static_cast<std::size_t>(m - 2)];
    const double d0 = a.x - b.x;
    const double d1 = a.y - b.y;
    const double w = turn(m);
    // Each step is the previous one turned by about w radians: (d0, d1) becomes (d0 + w·d1, d1 -
    // w·d0). From (0, 1) a positive w turns toward +x, which the curve test reads as right-hand;
    // the radius is about 1/w.
    at[static_cast<std::size_t>(m)] = {a.x + (d1 * w + d0), a.y + (d1 - d0 * w)};
  }
  return {last, [&at](std::int64_t m) -> std::optional<PlanPoint> {
            return at[static_cast<std::size_t>(m)];
          }};
}

TEST(ScenarioFactsTest, CurvesOfEveryClassAndSideAndNone) {
  std::vector<PlanPoint> points;
  // Class 6 left over 1001..1300, class 1 right 1301..2000 (touching), then 0.0007 (no class).
  bool cut = false;
  const auto curves = tool::plan_curves(made_plan(
                                            4000,
                                            [](std::int64_t m) {
                                              // Radii 1/0.003 ≈ 333 m, 1/0.0001 = 10000 m and
                                              // 1/0.0007 ≈ 1429 m, the values in the texts below.
                                              return m > 1000 && m <= 1300   ? -0.003
                                                     : m > 1300 && m <= 2000 ? 0.0001
                                                     : m > 3000 && m <= 3100 ? 0.0007
                                                                             : 0.0;
                                            },
                                            points),
                                        cut);
  EXPECT_FALSE(cut);
  ASSERT_EQ(curves.size(), 3u);
  EXPECT_EQ(tool::curve_text(curves[0]), "left-hand curve of class 6 (radius 333 m, 300 m)");
  // The curve turning from metre 1001 starts at 1000, and the touching class 1 curve at 1300.
  EXPECT_EQ(curves[0].start_m, 1000);
  EXPECT_EQ(tool::curve_text(curves[1]), "right-hand curve of class 1 (radius 10000 m, 700 m)");
  EXPECT_EQ(curves[1].start_m, 1300);
  EXPECT_EQ(tool::curve_text(curves[2]), "right-hand curve of no class (radius 1429 m, 100 m)");
}

// Over a 200000-metre plan, missing, non-numeric or extreme points give no curves, and a zigzag
// every metre stops at k_max_curves with cut set.
TEST(ScenarioFactsTest, CurvesOfAnyPlanEndAndStayBounded) {
  const struct {
    const char* what;
    std::optional<PlanPoint> (*at)(std::int64_t);
    std::size_t curves;
  } cases[] = {
      {"no point", [](std::int64_t) -> std::optional<PlanPoint> { return std::nullopt; }, 0},
      {"NaN",
       [](std::int64_t) -> std::optional<PlanPoint> {
         return PlanPoint{std::numeric_limits<double>::quiet_NaN(), 0};
       },
       0},
      {"apart by more than a double holds",
       [](std::int64_t m) -> std::optional<PlanPoint> {
         return PlanPoint{m % 2 ? 1e308 : -1e308, 0};
       },
       0},
      {"zigzag every metre",
       [](std::int64_t m) -> std::optional<PlanPoint> {
         return PlanPoint{m % 2 ? 0.1 : 0.0, static_cast<double>(m)};
       },
       tool::k_max_curves},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool cut = false;
    const auto curves = tool::plan_curves(PlanAccess{200'000, c.at}, cut);
    EXPECT_EQ(curves.size(), c.curves);
    // cut is true exactly when the limit was reached.
    EXPECT_EQ(cut, c.curves == tool::k_max_curves);
  }
}

}  // namespace
}  // namespace scenario::testing
