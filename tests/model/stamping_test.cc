/*
 * Checks the two integrity codes computed from the train code and scenario name held in the
 * scenario table, and stamp_scenario, which writes them into the line identity slot and into cell
 * 1 of the grid. identity builds a table holding only those two texts, and StampTest adds a grid
 * of cells 0 to 140.
 */
#include "model/stamping.h"

#include <gtest/gtest.h>

#include <string>

#include "model/store_operations.h"

namespace scenario {
namespace {

ScenarioTable identity(const std::string& train_code, const std::string& scenario_name) {
  ScenarioTable table;
  table[k_train_identity_slot].text = train_code;
  table[k_line_identity_slot].text = scenario_name;
  return table;
}

TEST(IntegrityCodes, SumOverTheFirstTwentyFiveCharacters) {
  struct Case {
    std::string train_code, scenario_name;
    std::int32_t st, og;
  };
  // Both codes read the first 25 characters of the train code followed by the scenario name,
  // ignore letter case (Windows-1252 À counts as à), and use a filler where the text runs short,
  // so even empty texts give 34355 and 2583. Swapping the two texts changes only st, so og does
  // not depend on their order.
  const Case cases[] = {
      {"TX 2761", "Velmara_Ostrina2", 31587, 2327},
      {"tx 2761", "VELMARA_OSTRINA2", 31587, 2327},  // letter case makes no difference
      {"", "", 34355, 2583},                         // the filler alone
      {"Velmara_Ostrina2", "TX 2761", 27604, 2327},  // order counts only for the weighted sum
      {std::string(30, 'A'), "", 31525, 2425},       // only 25 characters count
      {std::string(25, 'a'), "zzz", 31525, 2425},
      {"\xC0", "", 34276, 2696},  // Windows-1252 capital A grave counts as a small one
      {"\xE0", "", 34276, 2696},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.train_code + "\" + \"" + c.scenario_name + "\"");
    const ScenarioTable table = identity(c.train_code, c.scenario_name);
    EXPECT_EQ(codice_gara_st(table), c.st);
    EXPECT_EQ(codice_gara_og(table), c.og);
  }
}

class StampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.scenario_table = identity("TX 2761", "Velmara_Ostrina2");
    create_grid(state, 140);
  }
  TrackCell& cell_1() { return state.track_grid.at(1); }
  ScenarioEntry& slot_85() { return state.scenario_table[k_line_identity_slot]; }

  BuildState state;
};

// stamp_scenario is expected to give the slot word_1 610 and num_4 the st code 31587, and to give
// cell 1 the og code 2327 in value_b and 5121 in value_a, leaving every other field of the cell
// and slot as it was.
TEST_F(StampTest, StampsSlot85AndCell1) {
  cell_1().kind = k_kind_speed_marker;
  cell_1().approach = 71;
  cell_1().value_c = 9;
  slot_85().num_1 = 1;
  EXPECT_EQ(stamp_scenario(state), 0);
  EXPECT_EQ(slot_85().word_1, 610);
  EXPECT_EQ(slot_85().num_4, 31587);
  EXPECT_EQ(slot_85().num_1, 1);
  EXPECT_EQ(cell_1().value_a, 5121);
  EXPECT_EQ(cell_1().value_b, 2327);
  EXPECT_EQ(cell_1().kind, k_kind_speed_marker);
  EXPECT_EQ(cell_1().approach, 71);
  EXPECT_EQ(cell_1().value_c, 9);
  EXPECT_EQ(state.build_error, 0);
}

TEST_F(StampTest, GuardsRefuseFieldsAlreadySet) {
  struct Case {
    const char* what;
    void (*prepare)(BuildState&);
    std::int32_t guard;
  };
  // Each guard comes back as the result and is never stored in build_error. A signal at 10 m falls
  // in cell (10 + 50) / 50 = 1 and, like a set word_1, gives 1250; a set value_b or num_4 gives
  // 1251.
  const Case cases[] = {
      {"a signal in cell 1",
       [](BuildState& s) {
         std::int32_t tempo = 0;
         memo_segnale(s, 10, 2, 4, 1, 0, 0, 1, 3, 1, 0, tempo);
       },
       1250},
      {"table marker set", [](BuildState& s) { s.scenario_table[85].word_1 = 1; }, 1250},
      {"cell 1 value_b set", [](BuildState& s) { s.track_grid.at(1).value_b = 5; }, 1251},
      {"table code set", [](BuildState& s) { s.scenario_table[85].num_4 = -1; }, 1251},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.prepare(state);
    EXPECT_EQ(stamp_scenario(state), c.guard);
    EXPECT_EQ(state.build_error, 0);
  }
  EXPECT_EQ(errore_message("1250"), " Errore n. 1250");
  EXPECT_EQ(errore_message("1251"), " Errore n. 1251");
}

}  // namespace
}  // namespace scenario
