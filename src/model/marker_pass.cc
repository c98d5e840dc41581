#include "model/marker_pass.h"

#include <algorithm>

#include <string>

namespace scenario {
namespace {

constexpr std::int16_t k_marker_value = 180;
/// Slowdowns slower than this get zone markers and an exit marker.
constexpr std::int16_t k_zone_speed_limit = 110;
/// Signals up to this many cells before a warning board get a marker before them.
constexpr std::int64_t k_board_look_back = 20;
/// Zone markers fall every eighth cell; the exit search looks 12 cells past the end.
constexpr std::int32_t k_zone_spacing = 8;
constexpr std::int64_t k_exit_search = 12;

constexpr std::int32_t k_code_no_room_before_signal = 11;
constexpr std::int32_t k_code_no_room_in_window = 12;
constexpr std::int32_t k_code_no_room_in_zone = 13;

/// The pass over one grid: the rules for warning boards (A) and slowdown starts (B to D).
class MarkerPass {
 public:
  explicit MarkerPass(BuildState& state)
      : state_(state), grid_(state.track_grid), upper_(grid_.upper()) {}

  void run() {
    for (std::int64_t c = 1; c <= upper_ - 2; ++c) {
      const TrackCell& cell = grid_.at(c);
      if (cell.kind == k_kind_warning_board || cell.kind == k_kind_slowdown_start) {
        serve(c);
      }
      if (cell.kind == k_kind_warning_board) {
        look_back_from_board(c);
      } else if (cell.kind == k_kind_slowdown_start) {
        approach_windows(c);
        if (cell.value_a < k_zone_speed_limit) {
          exit_marker(zone_markers(c));
        }
      }
    }
  }

 private:
  /// A cell beyond the grid's end counts as occupied.
  bool free(std::int64_t i) const { return i <= upper_ && is_free(grid_.at(i)); }

  void place(std::int64_t i) {
    TrackCell& cell = grid_.at(i);
    cell.kind = k_kind_speed_marker;
    cell.value_a = k_marker_value;
    record_origin(state_, i);
  }

  void report(std::int32_t code, std::int64_t cell) {
    record_error(state_, code);
    state_.build_error_position = static_cast<std::int32_t>(cell * 50);
  }

  /// Markers and codes from here on belong to the item in cell `item`: they remember the line
  /// of the record that placed it, so that authors can find the slowdown or signal concerned.
  void serve(std::int64_t item) {
    const auto i = static_cast<std::size_t>(item);
    const std::int32_t line =
        i < state_.trace.cell_origin.size() ? state_.trace.cell_origin[i].line : 0;
    state_.trace.current = SourcePlace{SourceKind::marker_pass, line};
    state_.trace.current_column = 0;
  }

  /// Lowers an existing speed marker to 180 at most.
  bool lower_marker(std::int64_t i) {
    TrackCell& cell = grid_.at(i);
    if (cell.kind != k_kind_speed_marker) {
      return false;
    }
    if (cell.value_a > k_marker_value) {
      const auto index = static_cast<std::size_t>(i);
      const SourcePlace origin =
          index < state_.trace.cell_origin.size() ? state_.trace.cell_origin[index] : SourcePlace{};
      Diagnostic lowered{
          Severity::warning, origin, 0, Finding::marker_lowered,
          "abbattimento: the speed marker's value " + std::to_string(cell.value_a) + " in cell " +
              std::to_string(i) + " is lowered to 180 by the automatic marker " +
              "pass, for the signal of line " + std::to_string(state_.trace.current.line) +
              " of the train source before a slowdown's warning board"};
      if (state_.trace.current.line > 0) {
        lowered.related.push_back(
            RelatedPlace{SourcePlace{SourceKind::train_source, state_.trace.current.line}, 0, 0,
                         "the signal the automatic marker is placed for"});
      }
      state_.trace.diagnostics.push_back(std::move(lowered));
    }
    cell.value_a = minimo(k_marker_value, cell.value_a);
    return true;
  }

  /// Rule A: every signal in the 20 cells before a warning board, nearest first, gets a marker
  /// in one of the two cells before it. The look-back stops below cell 3.
  void look_back_from_board(std::int64_t c) {
    for (std::int64_t k = 1; k <= k_board_look_back; ++k) {
      const std::int64_t a = c - k;
      if (a < 3) {
        return;
      }
      if (grid_.at(a).kind != k_kind_signal) {
        continue;
      }
      serve(a);
      if (free(a - 1)) {
        place(a - 1);
      } else if (free(a - 2)) {
        place(a - 2);
      } else if (!lower_marker(a - 1) && !lower_marker(a - 2)) {
        report(k_code_no_room_before_signal, a);
      }
    }
  }

  /// Rule B: three windows of three cells before the start (c - 5 to c - 7, c - 11 to c - 13,
  /// c - 18 to c - 20), each taking its first free cell, nearest first.
  void approach_windows(std::int64_t c) {
    constexpr std::int64_t k_window_nearest[] = {5, 11, 18};
    for (const std::int64_t nearest : k_window_nearest) {
      if (c <= nearest + 2) {
        continue;
      }
      bool placed = false;
      for (std::int64_t i = c - nearest; i >= c - nearest - 2 && !placed; --i) {
        if (free(i)) {
          place(i);
          placed = true;
        }
      }
      if (!placed) {
        report(k_code_no_room_in_window, c);
      }
    }
  }

  /// Where rule C must stop for the slowdown starting in cell `c` when no end cell turns up:
  /// the start when the stored end is not after it, else the stored end cell. Without a stored
  /// slowdown (a grid made by other means) the search may run to the grid's last cell.
  std::int64_t zone_limit(std::int64_t c) const {
    for (auto it = state_.slowdowns.rbegin(); it != state_.slowdowns.rend(); ++it) {
      if (it->start == c) {
        return std::min(std::max(it->end, c), upper_);
      }
    }
    return upper_;
  }

  /// Rule C: a marker every eighth cell after the start, counted from wherever the previous one
  /// went, up to the slowdown's end. Returns the cell where the search stopped: the end cell, or
  /// the stored end (or the start) of a slowdown whose end cell is not in the grid, in which case
  /// no zone marker goes beyond it.
  std::int64_t zone_markers(std::int64_t c) {
    const std::int64_t limit = zone_limit(c);
    std::int32_t m = 0;
    std::int64_t k = c;
    while (k < limit) {
      ++k;
      ++m;
      const bool at_end_cell = grid_.at(k).kind == k_kind_slowdown_end;
      if (m == k_zone_spacing) {
        if (free(k)) {
          place(k);
          m = 0;
        } else if (free(k - 1)) {
          place(k - 1);
          m = 1;
        } else if ((k < limit || at_end_cell) && free(k + 1)) {
          place(k + 1);
          m = -1;
        } else {
          // m runs past 8 from here: no more zone markers for this slowdown.
          report(k_code_no_room_in_zone, k);
        }
      }
      if (at_end_cell) {
        break;
      }
    }
    return k;
  }

  /// Rule D: a marker before the first signal within 12 cells from the end cell `t`.
  void exit_marker(std::int64_t t) {
    for (std::int64_t s = t; s <= t + k_exit_search && s <= upper_; ++s) {
      if (grid_.at(s).kind != k_kind_signal) {
        continue;
      }
      const std::int64_t p = s - 1;
      if (p <= 0) {
        return;
      }
      if (free(p)) {
        place(p);
      } else if (free(p - 1)) {
        place(p - 1);
      } else {
        report(k_code_no_room_in_zone, t);
      }
      return;
    }
  }

  BuildState& state_;
  TrackGrid& grid_;
  std::int64_t upper_;
};

}  // namespace

void automatic_markers(BuildState& state) {
  const SourcePlace reading = state.trace.current;
  state.trace.current = SourcePlace{SourceKind::marker_pass, 0};
  MarkerPass(state).run();
  state.trace.current = reading;
}

}  // namespace scenario
