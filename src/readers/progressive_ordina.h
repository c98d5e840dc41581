#pragma once

#include "model/scenario_table.h"

namespace scenario {

/// Puts the three progressive entries in order, greatest first number in slot 81. They arrive as
/// read: "tre" in slot 81, "due" in 82, "uno" in 83. Only num_1, num_2 and num_3 move; an entry
/// whose num_3 is 1 then gets 100 added to its num_2. Throws ModelError when that addition leaves
/// the 32-bit range.
void progressive_ordina(ScenarioTable& table);

}  // namespace scenario
