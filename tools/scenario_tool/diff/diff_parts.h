#pragma once

// The pieces of `diff_scenarios`: the records' changes with the places each may explain, and the
// groups of a cell's members a place can differ in.

#include <cstdint>
#include <vector>

#include "readback/scenario_place.h"
#include "scenario_tool/diff/scenario_diff.h"

namespace scenario::tool {

/// The groups of a cell's members, as bits: a place differs in some of them, and a record change
/// explains some of them at its cells.
enum MemberGroup : std::uint8_t {
  k_item = 1,      // kind, value_a to value_d, open_delay
  k_approach = 2,  // the approach code
  k_terrain = 4,
  k_speed = 8,
  k_gradient = 16,
  k_adhesion = 32,
  k_all = 63,
};

/// Cells, slots or metres a change may explain, in the member groups of `members` (cells only).
struct Claim {
  BuiltPlace place;
  std::uint8_t members = k_all;
};

struct ClaimedChange {
  RecordChange change;
  std::vector<Claim> claims;
};

/// "213,950 m".
inline std::string in_metres(std::int64_t metres) {
  return metres_text(metres) + " m";
}

/// The records of the two builds compared: every change, with its claims.
std::vector<ClaimedChange> record_changes(const BuiltFiles& a, const RecoveredSources& ra,
                                          const BuiltFiles& b, const RecoveredSources& rb);

}  // namespace scenario::tool
