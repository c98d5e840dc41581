#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/line_profile.h"

namespace scenario {

/// One element of a plan as the profile file holds it: its tag and its value (a 16-bit integer
/// is held exactly by the double; an empty element reads as 0).
struct PlanElement {
  ProfileTag tag = ProfileTag::empty;
  double value = 0.0;
};

/// A plan read back from a profile file, or made by hand to be written as one: two rows (x, then
/// y) over metres 0 .. M, row 0 first and the metres fastest, as in the file.
struct DecodedPlan {
  /// A plan of metres 0 .. `last_metre` with every element empty; `last_metre` must not be
  /// negative.
  static DecodedPlan with_last_metre(std::int64_t last_metre);

  std::int64_t metres() const { return static_cast<std::int64_t>(elements.size() / 2); }
  std::int64_t last_metre() const { return metres() - 1; }
  bool contains(std::int64_t metre) const { return metre >= 0 && metre < metres(); }

  /// The element of `row` (0 or 1) at `metre`, which must lie inside the plan.
  const PlanElement& at(int row, std::int64_t metre) const {
    return elements[static_cast<std::size_t>(row * metres() + metre)];
  }
  PlanElement& at(int row, std::int64_t metre) {
    return elements[static_cast<std::size_t>(row * metres() + metre)];
  }

  std::vector<PlanElement> elements;
};

}  // namespace scenario
