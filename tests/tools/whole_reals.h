#pragma once

#include <cmath>
#include <nlohmann/json.hpp>

namespace scenario::testing {

/// `document` as a tool that does not tell 2.0 from 2 passes it on: every real with nothing after
/// the point becomes an integer. Returns how many were changed, so a test can see it did happen.
inline std::size_t whole_reals_as_integers(nlohmann::json& document) {
  std::size_t changed = 0;
  if (document.is_number_float()) {
    const double v = document.get<double>();
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9.0e15) {
      document = static_cast<std::int64_t>(v);
      ++changed;
    }
  } else if (document.is_structured()) {
    for (auto& child : document) {
      changed += whole_reals_as_integers(child);
    }
  }
  return changed;
}

}  // namespace scenario::testing
