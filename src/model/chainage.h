#pragma once

// The line's kilometres, read from the progressive entries of the scenario table. The checks of
// the whole scenario, the driver's documents and every picture of a build read them from here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/scenario_table.h"

namespace scenario {

/// Positions from `from_m` up to `to_m` (excluded; nothing: to the end) read the line's chainage
/// as position + `offset_m`: one progressive entry (slot 81 to 83) with first number s and second
/// number c gives the span from s to the next entry's s, with offset c - s.
struct ChainageSpan {
  std::int64_t from_m = 0;
  std::optional<std::int64_t> to_m;
  std::int64_t offset_m = 0;
  int slot = 0;
};

/// The line's kilometres. An entry left at 0, 0 is one the line source did not use; when every
/// entry is so, the line has no kilometres (metres only). Entries are read by rising s.
struct Chainage {
  std::vector<ChainageSpan> spans;

  /// The chainage in metres at `position_m`; nothing before the first entry or without entries.
  std::optional<std::int64_t> at(std::int64_t position_m) const;
  /// Every position that reads `chainage_m`, by rising position.
  std::vector<std::int64_t> positions_of(std::int64_t chainage_m) const;
};

/// The chainage the progressive entries of `table` give.
Chainage chainage_of(const ScenarioTable& table);

/// Metres of chainage as the driver's documents write kilometres: "324.950".
std::string km_text(std::int64_t chainage_m);

}  // namespace scenario
