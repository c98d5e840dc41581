#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "model/line_profile.h"
#include "model/rounding.h"
#include "model/store_operations.h"
#include "readers/keyword_check.h"
#include "readers/line_source.h"
#include "readers/value_checks.h"

namespace scenario {

namespace {

/// The plan is never computed beyond this metre while curves are read.
constexpr std::int32_t k_last_curve_metre = 1'000'000;

/// The curvature factor named by the keyword: the first of the digits 1 to 6 found, negated
/// for a left-hand curve ("s"). Zero when the keyword names no class.
double curvature_factor(const std::string& field) {
  for (std::size_t digit = 0; digit < k_curve_class_factor.size(); ++digit) {
    const char name[2] = {static_cast<char>('1' + digit), '\0'};
    if (contains_exact(field, name)) {
      return contains_ignore_case(field, "s") ? -k_curve_class_factor[digit]
                                              : k_curve_class_factor[digit];
    }
  }
  return 0.0;
}

/// Stops the run when a store operation has left a code; the record's position goes with it.
LineStep after_store(LineSource& source, std::int32_t position) {
  if (source.state.build_error > 0) {
    source.context.workspace.files.remove_file(source.path);
    source.state.build_error_position = position;
    source.context.error_at(source.reader, 0);
    return LineStep::stop;
  }
  return LineStep::next;
}

}  // namespace

void write_gradient_cell(LineSource& source) {
  ReaderContext& context = source.context;
  TrackGrid& grid = source.state.track_grid;
  if (grid.contains(context.gradient_cell)) {
    grid.at(context.gradient_cell).gradient = low8(std::int64_t{context.current_gradient} + 100);
  }
  ++context.gradient_cell;
}

bool passes_position_check(LineSource& source, std::int32_t position) {
  const std::int64_t grid_end = std::int64_t{50} * source.state.track_grid.upper();
  if (std::int64_t{position} + 100 > grid_end) {
    record_error(source.state, 15);
    source.state.build_error_position = position;
    source.state.trace.conflict_cell = -1;
    source.context.error_at(source.reader, 0);
    return false;
  }
  return true;
}

bool cell_in_grid(LineSource& source, std::int64_t cell, std::int32_t position) {
  if (!source.state.track_grid.contains(cell)) {
    record_error(source.state, 15);
    source.state.build_error_position = position;
    source.state.trace.conflict_cell = -1;
    source.context.error_at(source.reader, 0);
    return false;
  }
  return true;
}

/// The gradient read applies from cell round(position / 50); the cells up to there carry the
/// previous one. At least one cell is written whenever that cell is above 0.
LineStep read_gradient(LineSource& source) {
  ReaderContext& context = source.context;
  context.begin_record(source.reader, k_gradient_record);
  const std::int32_t position = source.reader.read_long();
  const std::int32_t gradient = source.reader.read_long();
  if (!passes_position_check(source, position)) {
    return LineStep::end_of_line;
  }
  if (gradient < -100 || gradient > 155) {
    const std::uint8_t stored = low8(std::int64_t{gradient} + 100);
    context.warn(source.reader, 1, Finding::gradient_range,
                 "pendenza: gradient " + std::to_string(gradient) +
                     " is outside -100 to 155; the cells store gradient + 100 in one byte, " +
                     std::to_string(stored) + ", which reads back as a gradient of " +
                     std::to_string(stored - 100));
  }
  check_rising(context, source.reader, context.last_gradient, position, Finding::gradient_order,
               "gradients");
  const std::int64_t cell = stretch_cell(position);
  if (cell > 0) {
    do {
      write_gradient_cell(source);
    } while (context.gradient_cell < cell);
  }
  context.current_gradient = gradient;
  return LineStep::next;
}

/// Straight up to and including the start, then bent over metres start + 1 .. start + length.
/// Metres already computed (overlapping curves) are not computed again, and no metre beyond
/// 1,000,000 is computed while curves are read: reaching it stops the reading with code 103.
LineStep read_curve(LineSource& source) {
  ReaderContext& context = source.context;
  LineProfile& profile = source.state.line_profile;
  context.begin_record(source.reader, k_curve_record);
  const std::int32_t start = source.reader.read_long();
  const std::int32_t length = source.reader.read_long();
  if (!passes_position_check(source, start)) {
    return LineStep::end_of_line;
  }
  const double w = curvature_factor(source.state.current_field);
  const std::int64_t end = std::int64_t{start} + length;
  check_curve_keyword(context, source.state.current_field);
  if (length < 0) {
    context.warn(source.reader, 1, Finding::negative_length,
                 "curva: length " + std::to_string(length) +
                     " m is negative; the curve bends nothing (a length is at least 0)");
  } else if (w != 0.0 && context.profile_metre > std::int64_t{start} + 1) {
    const std::int64_t from = context.profile_metre;
    context.warn(source.reader, 0, Finding::curve_order,
                 "curva: start " + std::to_string(start) +
                     " m lies before the end of the previous curve or of the plan computed so "
                     "far (metre " +
                     std::to_string(from - 1) +
                     "): curves must come in rising position without overlapping; " +
                     (from > end ? std::string("this curve bends nothing")
                                 : "only metres " + std::to_string(from) + " to " +
                                       std::to_string(end) + " are bent"));
  }
  // A curve without a class, or one that would bend the plan beyond its last metre, is refused.
  if (w == 0.0 || end > profile.last_metre()) {
    stop_reading(source, 103);
    if (w != 0.0) {
      context.error_at(source.reader, 1);
      source.state.trace.error_detail = "curva: the curve ends at metre " + std::to_string(end) +
                                        ", beyond the plan's last metre, " +
                                        std::to_string(profile.last_metre()) +
                                        " (7000 m after the line's end)";
    } else {
      source.state.trace.error_detail = "curva: keyword " +
                                        quoted_text(source.state.current_field) +
                                        " holds no class digit 1 to 6";
    }
    return LineStep::stop;
  }
  if (context.profile_metre <= start) {
    const std::int32_t last = std::min(start, k_last_curve_metre);
    profile.straight_to(last);
    context.profile_metre = last + 1;
    if (context.profile_metre > k_last_curve_metre) {
      stop_reading(source, 103);
      context.error_at(source.reader, 0);
      return LineStep::stop;
    }
  }
  if (context.profile_metre <= end) {
    const auto last = static_cast<std::int32_t>(std::min<std::int64_t>(end, k_last_curve_metre));
    profile.curve_to(last, w);
    context.profile_metre = last + 1;
    if (context.profile_metre > k_last_curve_metre) {
      stop_reading(source, 103);
      context.error_at(source.reader, 1);
      return LineStep::stop;
    }
  }
  return LineStep::next;
}

LineStep read_mountain(LineSource& source) {
  source.context.begin_record(source.reader, k_mountain_record);
  const std::int32_t inizio = source.reader.read_long();
  const std::int32_t fine = source.reader.read_long();
  std::int32_t tipo = source.reader.read_long();
  if (!passes_position_check(source, inizio)) {
    return LineStep::end_of_line;
  }
  check_mountain(source.context, source.reader, inizio, fine, tipo);
  memo_montagna(source.state, inizio, fine, tipo);
  return after_store(source, inizio);
}

LineStep read_speed_board(LineSource& source) {
  FieldReader& reader = source.reader;
  source.context.begin_record(reader, k_speed_board_record);
  const std::int32_t posizione = reader.read_long();
  const std::int32_t vas = reader.read_long();
  const std::int32_t vbs = reader.read_long();
  const std::int32_t vcs = reader.read_long();
  const std::int32_t strisces = reader.read_long();
  const std::int32_t vad = reader.read_long();
  const std::int32_t vbd = reader.read_long();
  const std::int32_t vcd = reader.read_long();
  const std::int32_t strisced = reader.read_long();
  if (!passes_position_check(source, posizione) ||
      !cell_in_grid(source, point_item_cell(posizione), posizione)) {
    return LineStep::end_of_line;
  }
  check_speed_board(source.context, reader, {vas, vbs, vcs, strisces, vad, vbd, vcd, strisced});
  memo_indicatori_v_max(source.state, posizione, vas, vbs, vcs, strisces, vad, vbd, vcd, strisced);
  return after_store(source, posizione);
}

/// A location board: kind 14 in its cell, which points at the table slot holding its text.
/// Texts fill slots 80, 79, ... downward; a board may replace a mountain marker only.
LineStep read_location_board(LineSource& source) {
  BuildState& state = source.state;
  ReaderContext& context = source.context;
  context.begin_record(source.reader, k_location_board_record);
  const std::int32_t position = source.reader.read_long();
  state.current_field = source.reader.read_text();
  check_text_cut(context, source.reader, 1);
  const std::int64_t index = point_item_cell(position);
  if (!passes_position_check(source, position) || !cell_in_grid(source, index, position)) {
    return LineStep::end_of_line;
  }
  TrackCell& cell = state.track_grid.at(index);
  if (!is_free(cell)) {
    stop_reading(source, 6);
    state.build_error_position = position;
    state.trace.conflict_cell = index;
    context.error_at(source.reader, 0);
    return LineStep::stop;
  }
  // Slot 0 is not a board slot: the 81st board is refused.
  if (context.next_board_slot < 1) {
    stop_reading(source, 10);
    state.build_error_position = position;
    state.trace.conflict_cell = -1;
    return LineStep::stop;
  }
  cell.kind = k_kind_location_board;
  cell.value_a = low16(context.next_board_slot);
  record_origin(state, index);
  state.scenario_table[static_cast<std::size_t>(context.next_board_slot)].text =
      state.current_field;
  --context.next_board_slot;
  return LineStep::next;
}

}  // namespace scenario
