/*
 * Resets all 87 slots to default-constructed entries.
 */
#include "model/scenario_table.h"

namespace scenario {

void reset_table(ScenarioTable& table) {
  for (ScenarioEntry& entry : table) {
    entry = ScenarioEntry{};
  }
}

}  // namespace scenario
