/*
 * Creates an all-empty two-row plan over metres 0 to a last metre.
 */
#include "output/decoded_plan.h"

#include <stdexcept>

namespace scenario {

DecodedPlan DecodedPlan::with_last_metre(std::int64_t last_metre) {
  if (last_metre < 0) {
    throw std::invalid_argument("a plan's last metre is not negative");
  }
  DecodedPlan plan;
  // Two rows of M+1 metres: last metre 3 gives 8 elements.
  plan.elements.resize(static_cast<std::size_t>(2 * (last_metre + 1)));
  return plan;
}

}  // namespace scenario
