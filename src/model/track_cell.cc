/*
 * Gives each point-item kind a plain name for messages and dumps; any value without a case, such
 * as the unused kinds 7, 8 and 9 or anything above 14, yields "unknown item".
 */
#include "model/track_cell.h"

namespace scenario {

const char* kind_name(std::uint8_t kind) {
  switch (kind) {
    // An empty cell reads as "nothing", not as an item.
    case k_kind_empty:
      return "nothing";
    case k_kind_signal:
      return "signal";
    case k_kind_slowdown_end:
      return "slowdown end";
    case k_kind_slowdown_start:
      return "slowdown start";
    case k_kind_warning_board:
      return "slowdown warning board";
    case k_kind_warning_approach:
      return "warning approach cell";
    case k_kind_speed_board:
      return "speed-indicator board";
    case k_kind_station_marker:
      return "station marker";
    case k_kind_mountain_marker:
      return "mountain marker";
    case k_kind_speed_marker:
      return "speed marker";
    case k_kind_marker_no_value:
      return "marker without value";
    case k_kind_location_board:
      return "location board";
    default:
      return "unknown item";
  }
}

}  // namespace scenario
