#pragma once

#include <cstdint>
#include <string_view>

#include "output/decoded_plan.h"

namespace scenario::testing {

/// The plan as the profile file holds it, read back from the written bytes by the profile file's
/// decoder: what tests look at, rather than at how the model keeps the plan inside.
class WrittenPlan {
 public:
  /// Reads the elements of a profile file; a malformed file fails the test and reads as empty.
  explicit WrittenPlan(std::string_view bytes);
  /// The bytes the profile file's writer produces for `profile`, read back.
  static WrittenPlan of(const LineProfile& profile);

  std::int64_t last_metre() const { return plan_.last_metre(); }
  ProfileTag tag(int row, std::int64_t metre) const { return element(row, metre).tag; }
  /// The element's value; an empty element reads as 0.
  double value(int row, std::int64_t metre) const { return element(row, metre).value; }

 private:
  const PlanElement& element(int row, std::int64_t metre) const;

  DecodedPlan plan_;
};

}  // namespace scenario::testing
