#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/line_profile.h"

namespace scenario::testing {

/// The plan as the profile file holds it, read back from the written bytes: what tests look at,
/// rather than at how the model keeps the plan inside.
class WrittenPlan {
 public:
  /// Reads the elements of a profile file; a malformed file fails the test and reads as empty.
  explicit WrittenPlan(std::string_view bytes);
  /// The bytes the profile file's writer produces for `profile`, read back.
  static WrittenPlan of(const LineProfile& profile);

  std::int64_t last_metre() const { return metres_ - 1; }
  ProfileTag tag(int row, std::int64_t metre) const { return tags_.at(index(row, metre)); }
  /// The element's value; an empty element reads as 0.
  double value(int row, std::int64_t metre) const { return values_.at(index(row, metre)); }

 private:
  std::size_t index(int row, std::int64_t metre) const {
    return static_cast<std::size_t>(row * metres_ + metre);
  }

  std::int64_t metres_ = 0;
  std::vector<ProfileTag> tags_;
  std::vector<double> values_;
};

}  // namespace scenario::testing
