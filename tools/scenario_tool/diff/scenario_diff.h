#pragma once

// What changed between two built scenarios, in the author's terms: the records of their sources
// (read back as `decompile` reads them) added, removed or changed, each with the cells, slots and
// metres that follow from it, then the members that differ where no record explains them.

#include <cstddef>
#include <string>
#include <vector>

#include "scenario_tool/decompile/decompile.h"

namespace scenario::tool {

/// One record added, removed or changed, and the differing places it explains.
struct RecordChange {
  std::string text;         // "signal at 7,600 m: s1 4 -> 5"
  std::int64_t from_m = 0;  // where on the line it lies (in either build)
  std::int64_t to_m = 0;
  std::vector<BuiltPlace> places;  // the differing places that follow from it
};

/// A place that differs although no record change explains it.
struct MemberDifference {
  BuiltPlace place;
  std::string what;  // "kind 7 -> 0; value_a 60 -> 0"
};

struct ScenarioDiff {
  std::vector<RecordChange> changes;
  RecordChange automatic_markers;  // the marker pass's speed markers that moved with the rest
  std::vector<MemberDifference> unexplained;  // the first `k_most_unexplained`
  std::size_t unexplained_places = 0;
  bool equal() const;
};

inline constexpr std::size_t k_most_unexplained = 200;

/// Compares build `a` with build `b`.
ScenarioDiff diff_scenarios(const BuiltFiles& a, const BuiltFiles& b);

/// Places as a short list: "grid cells 4252 to 4256, 4280; table slot 3".
std::string places_text(const std::vector<BuiltPlace>& places);

}  // namespace scenario::tool
