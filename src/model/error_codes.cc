#include "model/error_codes.h"

namespace scenario {

const char* error_meaning(std::int32_t code) {
  switch (code) {
    case 0:
      return "no error";
    case 1:
      return "line length above 1,000,000 metres";
    case 2:
      return "a progressive entry's first or second number is not a multiple of 50";
    case 3:
      return "signal-repetition start is not a multiple of 50";
    case 4:
      return "signal-repetition end is not a multiple of 50";
    case 5:
      return "signal-repetition keyword has neither \"4\" nor \"9\"";
    case 6:
      return "location board on an occupied cell";
    case 7:
      return "marker point on an occupied cell";
    case 8:
      return "station position is not a multiple of 50";
    case 9:
      return "station length is not a multiple of 100";
    case 10:
      return "no table slot left: station slots reach the location-board slots";
    case 11:
      return "no room for a speed marker before a signal near a slowdown warning board";
    case 12:
      return "no free cell in an approach window before a slowdown start";
    case 13:
      return "no room for a zone marker or for the exit marker of a slowdown";
    case 15:
      return "position outside the grid or too close to its end";
    case 16:
      return "signal on an occupied cell";
    case 17:
      return "slowdown warning board on an occupied cell";
    case 18:
      return "slowdown start on an occupied cell";
    case 19:
      return "slowdown end on an occupied cell";
    case 20:
      return "a slowdown warning approach cell is occupied";
    case 21:
      return "speed-indicator board on an occupied cell";
    case 22:
      return "station starts less than 350 metres after the previous station's end";
    case 24:
      return "station marker cell would not lie above cell 1";
    case 25:
      return "the source could not be read (a missing or malformed field, a number out of "
             "range, a missing length record, or a failed file operation)";
    case 101:
      return "line source not found";
    case 102:
      return "\"[generale]\" not found in the line source";
    case 103:
      return "curve keyword without class digit, or a plan beyond 1,000,000 metres or past the "
             "profile's end";
    default:
      return "unknown error code";
  }
}

bool error_has_position(std::int32_t code) {
  switch (code) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
      return true;
    default:
      return false;
  }
}

}  // namespace scenario
