#pragma once

#include <cstdint>
#include <vector>

#include "platform/large_memory.h"

namespace scenario {

/// What an element of the plan holds; the numbers are the tags written to the profile file.
enum class ProfileTag : std::uint8_t { empty = 0, integer = 2, real = 5 };

/// The plan of the line seen from above: x (row 0) and y (row 1) in metres for metres 0 .. M.
/// Each element is empty, a 16-bit integer or a double. Kept as one tag byte and one double per
/// element (a 16-bit integer is held exactly by the double), row 0 first, metres fastest.
class LineProfile {
 public:
  using Tags = std::vector<ProfileTag, LargeAllocator<ProfileTag>>;
  using Values = std::vector<double, LargeAllocator<double>>;

  bool exists() const { return exists_; }

  /// Creates the plan afresh for metres 0 .. `last_metre`, every element empty. Throws ModelError
  /// when `last_metre` is negative.
  void create(std::int64_t last_metre);
  void clear();

  /// The last metre M. Throws ModelError when there is no plan.
  std::int32_t last_metre() const;

  ProfileTag tag(int row, std::int64_t metre) const { return tags_[index(row, metre)]; }
  /// The element's value; an empty element reads as 0.
  double value(int row, std::int64_t metre) const { return values_[index(row, metre)]; }

  void set_integer(int row, std::int64_t metre, std::int16_t value);
  void set_real(int row, std::int64_t metre, double value);

  /// Metre m continues the step from m - 2 to m - 1.
  void straight_step(std::int64_t metre);
  /// Metre m turns the step from m - 2 to m - 1 by the curvature factor w (per metre).
  void curve_step(std::int64_t metre, double w);

  /// Elements in file order (row 0 for all metres, then row 1).
  const Tags& tags() const { return tags_; }
  const Values& values() const { return values_; }

 private:
  std::size_t index(int row, std::int64_t metre) const;
  /// Index of metre m in row 0, for a step (m >= 2, inside the plan).
  std::size_t step_index(std::int64_t metre) const;

  bool exists_ = false;
  std::int64_t metres_ = 0;  // M + 1
  Tags tags_;
  Values values_;
};

}  // namespace scenario
