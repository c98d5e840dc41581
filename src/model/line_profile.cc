#include "model/line_profile.h"

#include <string>

#include "model/model_error.h"

namespace scenario {

void LineProfile::create(std::int64_t last_metre) {
  if (last_metre < 0) {
    throw ModelError("profile last metre " + std::to_string(last_metre) + " is negative");
  }
  clear();
  // The reader's line length is a 32-bit number no greater than 1,000,000.
  last_metre_ = static_cast<std::int32_t>(last_metre);
  exists_ = true;
}

void LineProfile::clear() {
  *this = LineProfile{};
}

std::int32_t LineProfile::last_metre() const {
  if (!exists_) {
    throw ModelError("the profile does not exist (no line length was read)");
  }
  return last_metre_;
}

void LineProfile::set_starting_points() {
  const std::int32_t last = last_metre();  // throws when there is no plan
  starting_metres_ = 1;
  if (last < 1) {
    throw ModelError("metre 1 lies outside the profile 0.." + std::to_string(last_metre_));
  }
  starting_metres_ = 2;
}

void LineProfile::straight_to(std::int64_t metre) {
  add_run(metre, PlanStep::straight, 0.0);
}

void LineProfile::curve_to(std::int64_t metre, double w) {
  add_run(metre, PlanStep::curve, w);
}

void LineProfile::add_run(std::int64_t metre, PlanStep step, double w) {
  if (metre < next_metre_) {
    return;
  }
  if (metre > last_metre()) {
    throw ModelError("metre " + std::to_string(metre) + " lies outside the profile 0.." +
                     std::to_string(last_metre_));
  }
  // A straight run that follows a straight run continues it: one run per stretch, not per record.
  if (step == PlanStep::straight && !runs_.empty() && runs_.back().step == PlanStep::straight) {
    runs_.back().last_metre = static_cast<std::int32_t>(metre);
  } else {
    runs_.push_back(PlanRun{static_cast<std::int32_t>(metre), step, w});
  }
  next_metre_ = metre + 1;
}

}  // namespace scenario
