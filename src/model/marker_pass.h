#pragma once

#include <cstdint>

#include "model/build_state.h"

namespace scenario {

/// The smaller of x and y (y when x > y, otherwise x).
constexpr std::int16_t minimo(std::int16_t x, std::int16_t y) {
  return x > y ? y : x;
}

/// Adds speed markers (value 180) around signals and slowdowns: before signals near a warning
/// board, in three windows before a slowdown start, every eighth cell inside a slow slowdown and
/// before the first signal after it. Records codes 11 to 13 and goes on. Needs the grid.
void automatic_markers(BuildState& state);

}  // namespace scenario
