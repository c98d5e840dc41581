/*
 * `WrittenPlan` reads a profile file's bytes with `decode_profile`, and `of()` sends a profile
 * through `encode_profile` first, so tests see the plan as written. `element()` checks the row and
 * metre before reading `plan_`.
 */
#include "support/written_plan.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "output/binary_decoders.h"
#include "output/binary_files.h"

namespace scenario::testing {

WrittenPlan::WrittenPlan(std::string_view bytes) {
  try {
    plan_ = decode_profile(bytes);
  } catch (const DecodeError& error) {
    ADD_FAILURE() << "not a profile file: " << error.what();
  }
}

WrittenPlan WrittenPlan::of(const LineProfile& profile) {
  return WrittenPlan(encode_profile(profile));
}

const PlanElement& WrittenPlan::element(int row, std::int64_t metre) const {
  // Only rows 0 and 1 exist. An absent metre throws `out_of_range` naming the row and metre,
  // instead of reaching `at()`.
  if (row < 0 || row > 1 || !plan_.contains(metre)) {
    throw std::out_of_range("no element " + std::to_string(metre) + " in row " +
                            std::to_string(row));
  }
  return plan_.at(row, metre);
}

}  // namespace scenario::testing
