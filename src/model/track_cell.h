#pragma once

#include <cstdint>

namespace scenario {

/// One 50-metre cell of the line: at most one point item plus the stretch properties.
struct TrackCell {
  std::uint8_t kind = 0;
  std::int16_t value_a = 0;
  std::int16_t value_b = 0;
  std::int16_t value_c = 0;
  std::int16_t value_d = 0;
  std::uint8_t open_delay = 0;
  std::uint8_t approach = 0;
  std::uint8_t terrain = 0;
  std::uint8_t speed_limit = 0;
  std::uint8_t gradient = 0;
  std::uint8_t adhesion = 0;

  friend bool operator==(const TrackCell&, const TrackCell&) = default;
};

/// Point item kinds held in `TrackCell::kind`. Kinds 7, 8 and 9 are never written.
enum CellKind : std::uint8_t {
  k_kind_empty = 0,
  k_kind_signal = 1,
  k_kind_slowdown_end = 2,
  k_kind_slowdown_start = 3,
  k_kind_warning_board = 4,
  k_kind_warning_approach = 5,
  k_kind_speed_board = 6,
  k_kind_station_marker = 10,
  k_kind_mountain_marker = 11,
  k_kind_speed_marker = 12,
  k_kind_marker_no_value = 13,
  k_kind_location_board = 14,
};

/// A cell is free when it is empty or holds a mountain marker; an item placed there replaces it.
constexpr bool is_free(const TrackCell& cell) {
  return cell.kind == k_kind_empty || cell.kind == k_kind_mountain_marker;
}

/// Plain name of a kind, for messages and dumps ("signal", "slowdown start", ...).
const char* kind_name(std::uint8_t kind);

}  // namespace scenario
