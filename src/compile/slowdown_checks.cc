// Slowdowns against the line, its stations and its speed limits; location boards against the
// chainage.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "compile/scenario_check_context.h"
#include "model/rounding.h"
#include "model/track_cell.h"

namespace scenario {
namespace {

std::string text(std::int64_t value) {
  return std::to_string(value);
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

/// A board's text names a kilometre as "Km 215+950" (or "Km 215.950"), letter case ignored:
/// "Km", blanks, up to six digits, a plus or a point, and exactly three digits.
std::optional<std::int64_t> kilometre_named(std::string_view board) {
  // Each "Km" in the text is tried in turn until one is followed by a valid kilometre; i + 1 <
  // size keeps the second letter in range.
  for (std::size_t i = 0; i + 1 < board.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(board[i])) != 'k' ||
        std::tolower(static_cast<unsigned char>(board[i + 1])) != 'm') {
      continue;
    }
    // When only blanks follow, find_first_not_of gives npos, no digits are read, and the candidate
    // is skipped.
    std::size_t j = board.find_first_not_of(' ', i + 2);
    std::int64_t km = 0;
    std::size_t digits = 0;
    // A seventh digit is not taken, so it sits where the plus or point should be and the candidate
    // fails.
    for (; j < board.size() && is_digit(board[j]) && digits < 6; ++j, ++digits) {
      km = km * 10 + (board[j] - '0');
    }
    const std::string_view rest = j < board.size() ? board.substr(j) : std::string_view();
    // A digit right after the three decimals rejects the candidate, so "Km 215+9500" is not read
    // as 215950.
    if (digits == 0 || rest.size() < 4 || (rest[0] != '+' && rest[0] != '.') ||
        !is_digit(rest[1]) || !is_digit(rest[2]) || !is_digit(rest[3]) ||
        (rest.size() > 4 && is_digit(rest[4]))) {
      continue;
    }
    // The result is in metres: "Km 215+950" gives 215 * 1000 + 950 = 215950.
    return km * 1000 + (rest[1] - '0') * 100 + (rest[2] - '0') * 10 + (rest[3] - '0');
  }
  return std::nullopt;
}

/// The greatest speed limit (km/h) of the stretch cells from `first` to `last`; nothing when none
/// of them carries a limit (the last three cells of the grid).
std::optional<std::int64_t> greatest_limit(const TrackGrid& grid, std::int64_t first,
                                           std::int64_t last) {
  // When first lies beyond valued_last, the loop runs no times and nothing is returned.
  const std::int64_t valued_last = static_cast<std::int64_t>(grid.cells().size()) - 4;
  std::optional<std::int64_t> greatest;
  for (std::int64_t c = std::max<std::int64_t>(first, 0); c <= std::min(last, valued_last); ++c) {
    // The stored limit is multiplied by 5 to give km/h, so a stored 20 reads as 100 km/h.
    const std::int64_t kmh = std::int64_t{grid.at(c).speed_limit} * 5;
    greatest = std::max(greatest.value_or(kmh), kmh);
  }
  return greatest;
}

}  // namespace

void check_slowdowns(ScenarioCheck& check) {
  const std::vector<const LoggedRecord*> stations = check.records_of(RecordKind::station);
  for (const LoggedRecord* record : check.records_of(RecordKind::slowdown)) {
    // Values 0, 1 and 2 are the start, speed and length; a record holding fewer is skipped.
    if (record->value_count < 3) {
      continue;
    }
    const std::int64_t x = check.value(*record, 0);
    const std::int64_t v = check.value(*record, 1);
    const std::int64_t l = check.value(*record, 2);
    const std::int64_t end = x + l;
    if (x < 0 || end > check.line_length) {
      // The finding points at the start (value 0) when the slowdown begins before 0, and otherwise
      // at the length (value 2).
      check.add(Finding::slowdown_outside_line, *record, x < 0 ? 0 : 2,
                "rallentamento from " + text(x) + " m over " + text(l) + " m (to " + text(end) +
                    " m) does not lie within the line, 0 to " + text(check.line_length) +
                    " m (lunghezza percorso)");
    }
    // Station i's extent is read from table slot i + k_first_station_slot, so the station records
    // and the table slots must share one order. The bounds are inclusive, and each station whose
    // extent holds the start gets its own finding.
    for (std::size_t i = 0; i < stations.size(); ++i) {
      const int slot = static_cast<int>(i) + k_first_station_slot;
      const ScenarioEntry& s = check.state.scenario_table[static_cast<std::size_t>(slot)];
      if (x < s.num_1 || x > s.num_2) {
        continue;
      }
      Diagnostic& d = check.add(Finding::slowdown_in_station, *record, 0,
                                "rallentamento: the slowdown starts at " + text(x) +
                                    " m, inside the extent of station " + check.station_name(slot) +
                                    " (" + text(s.num_1) + " to " + text(s.num_2) +
                                    " m); a slowdown starts on open line, between two stations");
      d.related.push_back(check.related(*stations[i], 0, "the station"));
    }
    // std::max(x, end) keeps the last cell from lying before the first when the length is
    // negative. Without any limit in range there is no finding; a speed equal to the limit counts
    // as not slower.
    const auto limit =
        greatest_limit(check.state.track_grid, stretch_cell(x), stretch_cell(std::max(x, end)));
    if (limit && v >= *limit) {
      check.add(Finding::slowdown_not_slower, *record, 1,
                "rallentamento: its speed " + text(v) + " km/h is not below the speed limit of " +
                    text(*limit) + " km/h in force from " + text(x) + " to " + text(end) +
                    " m: the slowdown slows nothing");
    }
  }
}

void check_location_boards(ScenarioCheck& check) {
  if (check.chainage.spans.empty()) {
    return;  // a line without kilometres
  }
  // Board texts come from the table slots counting down from k_first_board_slot, one slot for each
  // board record in order.
  int slot = k_first_board_slot;
  for (const LoggedRecord* record : check.records_of(RecordKind::location_board)) {
    const std::string board = check.station_name(slot--);
    const std::int64_t position = check.value(*record, 0);
    const auto named = kilometre_named(board);
    const auto at = check.chainage.at(position);
    // A board whose text names no kilometre, or a position where the chainage reads nothing, is
    // skipped.
    if (!named || !at) {
      continue;
    }
    const std::int64_t apart = *named > *at ? *named - *at : *at - *named;
    // A board naming 215950 at a position reading 216000 is 50 m off and passes; at 216001 it gets
    // a finding.
    if (apart <= 50) {
      continue;
    }
    check.add(Finding::board_kilometre, *record, 1,
              "cartello_indicatore: the board's text names km " + km_text(*named) +
                  ", but the chainage at " + text(position) + " m reads km " + km_text(*at) + " (" +
                  text(apart) + " m apart; a board may stand up to 50 m off)");
  }
}

}  // namespace scenario
