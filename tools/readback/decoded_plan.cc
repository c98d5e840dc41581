/*
 * Rebuilds a decoded profile's element storage and writes it back in the profile file's byte
 * layout: a u16 tag, then an i16 or a double for tags other than empty.
 */
#include "readback/decoded_plan.h"

#include <stdexcept>

#include "output/byte_sink.h"

namespace scenario::tool {

DecodedPlan DecodedPlan::with_last_metre(std::int64_t last_metre) {
  if (last_metre < 0) {
    throw std::invalid_argument("a plan's last metre is not negative");
  }
  DecodedPlan plan;
  // Two rows over metres 0 to last_metre: last_metre 2 gives 6 elements.
  plan.elements.resize(static_cast<std::size_t>(2 * (last_metre + 1)));
  return plan;
}

std::string encode_plan(const DecodedPlan& plan) {
  StringOutput out;
  {
    ByteSink sink(out);
    for (const PlanElement& e : plan.elements) {
      sink.u16(static_cast<std::uint16_t>(e.tag));
      if (e.tag == ProfileTag::integer) {
        sink.i16(static_cast<std::int16_t>(e.value));
      } else if (e.tag == ProfileTag::real) {
        sink.f64(e.value);
      }
    }
    // Flushed inside the scope so every byte reaches `out` before its text is taken.
    sink.flush();
  }
  return std::move(out.text());
}

}  // namespace scenario::tool
