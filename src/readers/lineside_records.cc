#include "model/rounding.h"
#include "model/store_operations.h"
#include "readers/train_phase.h"
#include "readers/value_checks.h"

namespace scenario {
namespace {

bool outside_grid(const TrainReading& reading, std::int64_t cell) {
  return cell < 0 || cell > reading.upper;
}

/// After a signal or a slowdown, any code above 0 ends the reading, also one left from the line
/// source (its code 15): the item has then been stored and the reading ends at it.
RecordEnd after_store(TrainReading& reading, std::int32_t position) {
  if (reading.state().build_error > 0) {
    return leave_after_refusal(reading, position);
  }
  return RecordEnd::go_on;
}

}  // namespace

RecordEnd read_signal(TrainReading& reading) {
  FieldReader& reader = reading.reader;
  reading.context.begin_record(reader, k_signal_record);
  const std::int32_t posizione = reader.read_long();
  const std::int32_t sx = reader.read_long();
  const std::int32_t s1 = reader.read_long();
  const std::int32_t s2 = reader.read_long();
  const std::int32_t s3 = reader.read_long();
  const std::int32_t rapp = reader.read_long();
  const std::int32_t dx = reader.read_long();
  const std::int32_t d1 = reader.read_long();
  const std::int32_t d2 = reader.read_long();
  const std::int32_t d3 = reader.read_long();
  std::int32_t tempo = reader.read_long();
  // A signal before the grid's start is refused like one too close to its end.
  if (beyond_grid_end(reading, posizione, 100) ||
      outside_grid(reading, point_item_cell(posizione))) {
    return stop_at_grid_end(reading, posizione);
  }
  check_signal(reading.context, reader, {posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo});
  memo_segnale(reading.state(), posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo);
  return after_store(reading, posizione);
}

RecordEnd read_slowdown(TrainReading& reading) {
  FieldReader& reader = reading.reader;
  reading.context.begin_record(reader, k_slowdown_record);
  const std::int32_t x = reader.read_long();
  const std::int32_t v = reader.read_long();
  const std::int32_t l = reader.read_long();
  const std::int32_t f_tt = reader.read_long();
  const std::int32_t f_ta = reader.read_long();
  const std::int32_t d_v = reader.read_long();
  // The start and the end must both fall on the grid; the warning board and its approach cells
  // lie between 0 and the start whenever there is a board (start beyond 1500 m).
  check_slowdown(reading.context, reader, {x, v, l, f_tt, f_ta, d_v});
  if (beyond_grid_end(reading, x, 100) || outside_grid(reading, point_item_cell(x)) ||
      outside_grid(reading, point_item_cell(static_cast<std::int64_t>(x) + l))) {
    return stop_at_grid_end(reading, x);
  }
  memo_rallentamento(reading.state(), x, v, l, f_tt, f_ta, d_v);
  return after_store(reading, x);
}

// A marker point takes cell round(p / 50), with no +1 unlike the items of the store operations.
RecordEnd read_marker_point(TrainReading& reading) {
  reading.context.begin_record(reading.reader, k_marker_point_record);
  const std::int32_t position = reading.reader.read_long();
  const std::int32_t value = reading.reader.read_long();
  check_marker_point(reading.context, reading.reader, value);
  const std::int64_t cell_index = stretch_cell(position);
  if (beyond_grid_end(reading, position, 100) || outside_grid(reading, cell_index)) {
    return stop_at_grid_end(reading, position);
  }
  BuildState& state = reading.state();
  TrackCell& cell = state.track_grid.at(cell_index);
  if (!is_free(cell)) {
    leave_reading(reading, 7, position);
    state.trace.conflict_cell = cell_index;
    return RecordEnd::finished;
  }
  if (value > 0) {
    cell.kind = k_kind_speed_marker;
    cell.value_a = low16(value);
  } else {
    cell.kind = k_kind_marker_no_value;
  }
  record_origin(state, cell_index);
  return RecordEnd::go_on;
}

}  // namespace scenario
