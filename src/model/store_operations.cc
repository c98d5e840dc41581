#include "model/store_operations.h"

#include <algorithm>
#include <limits>
#include <string>

#include "model/model_error.h"
#include "model/rounding.h"

namespace scenario {
namespace {

constexpr std::int32_t k_code_outside_grid = 15;
constexpr std::int32_t k_code_signal_occupied = 16;
constexpr std::int32_t k_code_warning_board_occupied = 17;
constexpr std::int32_t k_code_start_occupied = 18;
constexpr std::int32_t k_code_end_occupied = 19;
constexpr std::int32_t k_code_warning_approach_occupied = 20;
constexpr std::int32_t k_code_indicator_occupied = 21;

/// A slowdown starting at 1500 m or less has no room for its warning board 1200 m before it.
constexpr std::int32_t k_slowdown_no_board_limit = 1500;
constexpr std::int32_t k_warning_board_distance = 1200;
/// A span starting at most this many metres after the previous one's end joins it (type 3).
constexpr std::int64_t k_mountain_join_distance = 150;
constexpr std::int32_t k_mountain_join_type = 3;

/// Refuses an item whose own cell lies outside the grid: code 15, nothing written.
void refuse_outside(BuildState& state) {
  record_error(state, k_code_outside_grid);
  state.trace.conflict_cell = -1;
}

/// Refuses an item because `cell` is occupied.
void refuse_occupied(BuildState& state, std::int32_t code, std::int64_t cell) {
  record_error(state, code);
  state.trace.conflict_cell = cell;
}

/// Places item `kind` in cell `index` and remembers which record did it.
TrackCell& place(BuildState& state, std::int64_t index, std::uint8_t kind) {
  TrackCell& cell = state.track_grid.at(index);
  cell.kind = kind;
  record_origin(state, index);
  return cell;
}

/// round(first x 20 + second / 5) of a speed-indicator board, computed as
/// (100 x first + second) / 5 so that no real division is needed. Unlike every other store, a
/// value that does not fit in 16 bits is a failure, not wrapped.
std::int16_t indicator_value(std::int32_t first, std::int32_t second) {
  const std::int64_t value = round_half_even(100 * static_cast<std::int64_t>(first) + second, 5);
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    throw ModelError("speed-indicator value " + std::to_string(value) + " does not fit in 16 bits");
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace

void memo_montagna(BuildState& state, std::int32_t inizio, std::int32_t fine, std::int32_t& tipo) {
  bool with_markers = false;
  if (tipo > 10) {
    tipo -= 10;
    with_markers = true;
  }
  MountainRecord& spans = state.mountains;
  spans.count += 1;
  if (spans.count > 1 &&
      static_cast<std::int64_t>(inizio) - spans.previous_end <= k_mountain_join_distance) {
    tipo = k_mountain_join_type;
  }
  spans.previous_end = fine;

  const std::int64_t first = round_half_even(inizio, 50);
  const std::int64_t last = round_half_even(static_cast<std::int64_t>(fine) - 50, 50);
  if (!state.track_grid.exists()) {
    return;
  }
  // Cells of the span outside the grid are skipped; the span's cells are still counted from
  // `first`, so the markers keep their places.
  const std::int64_t from = std::max<std::int64_t>(first, 0);
  const std::int64_t to = std::min<std::int64_t>(last, state.track_grid.upper());
  for (std::int64_t i = from; i <= to; ++i) {
    TrackCell& cell = state.track_grid.at(i);
    cell.terrain = low8(tipo);
    if (with_markers && (i - first + 1) % 4 == 0 && cell.kind == k_kind_empty) {
      place(state, i, k_kind_mountain_marker);
    }
  }
}

void memo_rallentamento(BuildState& state, std::int32_t x, std::int32_t v, std::int32_t l,
                        std::int32_t f_tt, std::int32_t f_ta, std::int32_t d_v) {
  const std::int64_t start = x;
  const bool has_board = x > k_slowdown_no_board_limit;
  const std::int64_t w = point_item_cell(start - k_warning_board_distance);
  const std::int64_t s = point_item_cell(start);
  const std::int64_t e = point_item_cell(start + l);
  // The approach base has no +1: for x mod 100 = 75 it is the board's own cell.
  const std::int64_t p = round_half_even(start - k_warning_board_distance, 50);
  TrackGrid& grid = state.track_grid;

  if ((has_board && !grid.contains(w)) || !grid.contains(s) || !grid.contains(e)) {
    refuse_outside(state);
    return;
  }
  if (has_board && !is_free(grid.at(w))) {
    refuse_occupied(state, k_code_warning_board_occupied, w);
    return;
  }
  if (!is_free(grid.at(s))) {
    refuse_occupied(state, k_code_start_occupied, s);
    return;
  }
  if (!is_free(grid.at(e))) {
    refuse_occupied(state, k_code_end_occupied, e);
    return;
  }

  // The end is written first: when start and end share a cell, the start wins.
  TrackCell& end = place(state, e, k_kind_slowdown_end);
  if (d_v != 0) {
    end.value_b = low16(d_v);
  }
  TrackCell& begin = place(state, s, k_kind_slowdown_start);
  if (d_v != 0) {
    begin.value_b = low16(d_v);
  }
  if (has_board) {
    TrackCell& board = place(state, w, k_kind_warning_board);
    if (d_v != 0) {
      board.value_b = low16(d_v);
    }
    board.value_a = low16(v);
  }
  grid.at(s).value_a = low16(v);
  grid.at(e).value_a = low16(v);
  grid.at(s).value_c = low16(f_tt);
  grid.at(e).value_c = low16(f_tt);
  state.slowdowns.push_back(SlowdownCells{s, e});

  if (f_ta == 0 || !has_board) {
    return;
  }
  // The boards stay written when an approach cell turns out to be occupied. With a board, P lies
  // between 6 and W, so the four cells are inside the grid.
  for (std::int64_t i = 0; i < 4; ++i) {
    if (!is_free(grid.at(p - i))) {
      refuse_occupied(state, k_code_warning_approach_occupied, p - i);
      return;
    }
  }
  for (std::int64_t i = 0; i < 4; ++i) {
    TrackCell& cell = place(state, p - i, k_kind_warning_approach);
    cell.value_a = low16(i + 1);
    if (d_v != 0) {
      cell.value_b = low16(i + 1);
    }
  }
}

void memo_segnale(BuildState& state, std::int32_t posizione, std::int32_t sx, std::int32_t s1,
                  std::int32_t s2, std::int32_t s3, std::int32_t rapp, std::int32_t dx,
                  std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t& tempo) {
  const std::int64_t i = point_item_cell(posizione);
  if (!state.track_grid.contains(i)) {
    refuse_outside(state);
    return;
  }
  if (!is_free(state.track_grid.at(i))) {
    refuse_occupied(state, k_code_signal_occupied, i);
    return;
  }
  TrackCell& cell = place(state, i, k_kind_signal);
  const std::int64_t aspect = 3 * static_cast<std::int64_t>(sx) + dx;
  cell.value_d = low16(10 * static_cast<std::int64_t>(rapp) + aspect);
  cell.value_a = low16(10 * static_cast<std::int64_t>(s1) + d1);
  cell.value_b = low16(10 * static_cast<std::int64_t>(s2) + d2);
  cell.value_c = low16(10 * static_cast<std::int64_t>(s3) + d3);
  // A delay of 1 to 100 is raised to 101; only signals of aspect group 2 keep a delay.
  if (tempo >= 1 && tempo <= 100) {
    tempo = 101;
  }
  cell.open_delay = sx == 2 ? low8(tempo) : 0;
  // Approach codes go 2, 4, 6 and 8 cells before the signal, whatever those cells hold; cells
  // before the grid's start are skipped.
  for (std::int64_t b = 1; b <= 4; ++b) {
    const std::int64_t before = i - 2 * b;
    if (state.track_grid.contains(before)) {
      state.track_grid.at(before).approach = low8(aspect * 10 + b);
    }
  }
}

void memo_indicatori_v_max(BuildState& state, std::int32_t posizione, std::int32_t vas,
                           std::int32_t vbs, std::int32_t vcs, std::int32_t strisces,
                           std::int32_t vad, std::int32_t vbd, std::int32_t vcd,
                           std::int32_t strisced) {
  const std::int64_t i = point_item_cell(posizione);
  if (!state.track_grid.contains(i)) {
    refuse_outside(state);
    return;
  }
  if (!is_free(state.track_grid.at(i))) {
    refuse_occupied(state, k_code_indicator_occupied, i);
    return;
  }
  // Stored one by one: a value that does not fit stops the store with the earlier ones written.
  TrackCell& cell = place(state, i, k_kind_speed_board);
  cell.value_a = indicator_value(vas, vad);
  cell.value_b = indicator_value(vbs, vbd);
  cell.value_c = indicator_value(vcs, vcd);
  cell.value_d = low16(10 * static_cast<std::int64_t>(strisces) + strisced);
}

}  // namespace scenario
