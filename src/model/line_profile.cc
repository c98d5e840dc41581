#include "model/line_profile.h"

#include <string>

#include "model/model_error.h"

namespace scenario {

void LineProfile::create(std::int64_t last_metre) {
  if (last_metre < 0) {
    throw ModelError("profile last metre " + std::to_string(last_metre) + " is negative");
  }
  metres_ = last_metre + 1;
  const auto size = static_cast<std::size_t>(2 * metres_);
  tags_.assign(size, ProfileTag::empty);
  values_.assign(size, 0.0);
  exists_ = true;
}

void LineProfile::clear() {
  tags_.clear();
  tags_.shrink_to_fit();
  values_.clear();
  values_.shrink_to_fit();
  metres_ = 0;
  exists_ = false;
}

std::int32_t LineProfile::last_metre() const {
  if (!exists_) {
    throw ModelError("the profile does not exist (no line length was read)");
  }
  return static_cast<std::int32_t>(metres_ - 1);
}

std::size_t LineProfile::index(int row, std::int64_t metre) const {
  if (!exists_) {
    throw ModelError("the profile does not exist (no line length was read)");
  }
  if (row < 0 || row > 1 || metre < 0 || metre >= metres_) {
    throw ModelError("metre " + std::to_string(metre) + " lies outside the profile 0.." +
                     std::to_string(metres_ - 1));
  }
  return static_cast<std::size_t>(row * metres_ + metre);
}

void LineProfile::set_integer(int row, std::int64_t metre, std::int16_t value) {
  const std::size_t i = index(row, metre);
  tags_[i] = ProfileTag::integer;
  values_[i] = value;
}

void LineProfile::set_real(int row, std::int64_t metre, double value) {
  const std::size_t i = index(row, metre);
  tags_[i] = ProfileTag::real;
  values_[i] = value;
}

// Each difference, product and sum is rounded to double in the written order; the build compiles
// with -ffp-contract=off so that no multiply-add is fused. Both steps check metre m once and then
// work on the rows directly: they run once per metre of the line.
void LineProfile::straight_step(std::int64_t metre) {
  const std::size_t x = step_index(metre);
  const std::size_t y = x + static_cast<std::size_t>(metres_);
  const double d0 = values_[x - 1] - values_[x - 2];
  const double d1 = values_[y - 1] - values_[y - 2];
  values_[x] = values_[x - 1] + d0;
  values_[y] = values_[y - 1] + d1;
  tags_[x] = ProfileTag::real;
  tags_[y] = ProfileTag::real;
}

void LineProfile::curve_step(std::int64_t metre, double w) {
  const std::size_t x = step_index(metre);
  const std::size_t y = x + static_cast<std::size_t>(metres_);
  const double d0 = values_[x - 1] - values_[x - 2];
  const double d1 = values_[y - 1] - values_[y - 2];
  values_[x] = values_[x - 1] + ((d1 * w) + d0);
  values_[y] = values_[y - 1] + (d1 - (d0 * w));
  tags_[x] = ProfileTag::real;
  tags_[y] = ProfileTag::real;
}

std::size_t LineProfile::step_index(std::int64_t metre) const {
  if (metre < 2) {
    throw ModelError("a plan step needs two metres before it");
  }
  return index(0, metre);
}

}  // namespace scenario
