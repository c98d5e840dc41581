#pragma once

#include <cstdint>

namespace scenario {

/// Rounds num / den to the nearest whole number, an exact half going to the even neighbour
/// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4). `den` must be positive. Exact: no floating point.
constexpr std::int64_t round_half_even(std::int64_t num, std::int64_t den) {
  std::int64_t q = num / den;
  std::int64_t r = num % den;
  if (r < 0) {  // floor division
    r += den;
    q -= 1;
  }
  const std::int64_t twice = 2 * r;
  if (twice > den || (twice == den && (q % 2 != 0))) {
    q += 1;
  }
  return q;
}

/// Cell of a point item placed by the store operations and location boards: round(p / 50 + 1).
/// The +1 is added before rounding, so 25 and 75 both land in cell 2.
constexpr std::int64_t point_item_cell(std::int64_t position) {
  return round_half_even(position + 50, 50);
}

/// Cell from which a stretch value (speed limit, adhesion, gradient) or a marker point holds.
constexpr std::int64_t stretch_cell(std::int64_t position) {
  return round_half_even(position, 50);
}

/// Upper cell index U of the grid for a line of `length` metres: round((L + 7000) / 50).
constexpr std::int64_t grid_upper_index(std::int64_t length) {
  return round_half_even(length + 7000, 50);
}

/// The low 16 bits of `value` as a signed 16-bit number (no overflow test).
constexpr std::int16_t low16(std::int64_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

/// The low 8 bits of `value` as an unsigned byte (no overflow test).
constexpr std::uint8_t low8(std::int64_t value) {
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value));
}

/// True when `value` is a multiple of `step`, negative values included.
constexpr bool is_multiple_of(std::int64_t value, std::int64_t step) {
  return value % step == 0;
}

}  // namespace scenario
