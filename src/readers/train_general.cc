#include <string>

#include "model/model_error.h"
#include "model/rounding.h"
#include "readers/train_phase.h"
#include "readers/value_checks.h"

namespace scenario {
namespace {

constexpr std::size_t k_general = k_general_slot;
constexpr std::size_t k_train_identity = k_train_identity_slot;

std::string speed_does_not_fit(std::int32_t speed) {
  return "velocita: speed " + std::to_string(speed) + " km/h does not fit a cell (-2 to 1277 km/h)";
}

/// A cell stores its speed limit in km/h divided by 5; a speed whose fifth does not fit a byte
/// (above 1277 km/h or below -2 km/h) cannot be stored and fails the reading, when it is first
/// written: at the next speed limit or at the end. The failure names the record that gave it.
void write_speed(TrainReading& reading) {
  ReaderContext& context = reading.context;
  const std::int32_t speed = context.current_speed;
  const std::int64_t fifth = round_half_even(speed, 5);
  if (fifth < 0 || fifth > 255) {
    const std::string message = speed_does_not_fit(speed);
    if (!context.speed_record) {
      throw ModelError(message);
    }
    const EarlierRecord& record = *context.speed_record;
    throw ReadFailure(record.place.line, record.column, record.last_column, message);
  }
  context.state.track_grid.at(context.speed_cell).speed_limit = static_cast<std::uint8_t>(fifth);
  ++context.speed_cell;
}

/// Adhesion keeps its low 8 bits. A cell past U is not written, but still counted: only repeated
/// points near the grid's end carry the fill that far.
void write_adhesion(TrainReading& reading) {
  ReaderContext& context = reading.context;
  TrackGrid& grid = context.state.track_grid;
  if (grid.contains(context.adhesion_cell)) {
    grid.at(context.adhesion_cell).adhesion = low8(context.current_adhesion);
  }
  ++context.adhesion_cell;
}

}  // namespace

RecordEnd read_braked_mass(TrainReading& reading) {
  reading.context.begin_record(reading.reader, k_braked_mass_record);
  reading.state().scenario_table[k_general].num_1 = reading.reader.read_long();
  return RecordEnd::go_on;
}

RecordEnd read_car_count(TrainReading& reading) {
  reading.context.begin_record(reading.reader, k_car_count_record);
  reading.state().scenario_table[k_general].num_3 = reading.reader.read_long();
  return RecordEnd::go_on;
}

RecordEnd read_clock(TrainReading& reading) {
  reading.context.begin_record(reading.reader, k_clock_record);
  ScenarioEntry& entry = reading.state().scenario_table[k_train_identity];
  entry.word_3 = reading.reader.read_integer();
  entry.word_4 = reading.reader.read_integer();
  entry.word_5 = reading.reader.read_integer();
  return RecordEnd::go_on;
}

RecordEnd read_sand(TrainReading& reading) {
  reading.context.begin_record(reading.reader, k_sand_record);
  reading.state().scenario_table[k_train_identity].word_1 = reading.reader.read_integer();
  return RecordEnd::go_on;
}

// A point (p, v) sets the limit from cell round(p / 50) on. The cells before it get the limit in
// force until now; the point's own limit reaches its cells with the next point or the end.
RecordEnd read_speed_point(TrainReading& reading) {
  ReaderContext& context = reading.context;
  context.begin_record(reading.reader, k_speed_point_record);
  const std::int32_t position = reading.reader.read_long();
  const std::int32_t speed = reading.reader.read_long();
  if (beyond_grid_end(reading, position, 100)) {
    return stop_at_grid_end(reading, position);
  }
  check_speed_limit(context, reading.reader, speed);
  check_rising(context, reading.reader, context.last_speed, position, Finding::speed_limit_order,
               "speed limits");
  const std::int64_t first_cell = stretch_cell(position);
  if (first_cell > 0) {
    // At least one cell is written, even when the fill has already passed the point's cell.
    do {
      if (context.speed_cell >= reading.upper) {
        break;
      }
      write_speed(reading);
    } while (context.speed_cell < first_cell);
  }
  context.speed_record = context.earlier_record(reading.reader, 1, speed);
  if (context.checking != nullptr && (speed < k_lowest_speed || speed > k_highest_speed)) {
    // Checking: refused at once, so that the next speed limits are checked with the last one
    // that fits.
    throw ReadFailure(context.speed_record->place.line, context.speed_record->column,
                      context.speed_record->last_column, speed_does_not_fit(speed));
  }
  context.current_speed = speed;
  return RecordEnd::go_on;
}

RecordEnd read_adhesion_point(TrainReading& reading) {
  ReaderContext& context = reading.context;
  context.begin_record(reading.reader, k_adhesion_point_record);
  const std::int32_t position = reading.reader.read_long();
  const std::int32_t adhesion = reading.reader.read_long();
  if (beyond_grid_end(reading, position, 100)) {
    return stop_at_grid_end(reading, position);
  }
  check_adhesion(context, reading.reader, adhesion);
  check_rising(context, reading.reader, context.last_adhesion, position, Finding::adhesion_order,
               "adhesion values");
  const std::int64_t first_cell = stretch_cell(position);
  if (first_cell > 0) {
    do {
      write_adhesion(reading);
    } while (context.adhesion_cell < first_cell);
  }
  context.current_adhesion = adhesion;
  return RecordEnd::go_on;
}

// Both fills run at least once and stop at U - 3, leaving the last three cells at 0 as the
// gradient fill of the line source does.
void complete_fills(TrainReading& reading) {
  ReaderContext& context = reading.context;
  const std::int64_t stop = static_cast<std::int64_t>(reading.upper) - 2;
  do {
    write_speed(reading);
  } while (context.speed_cell < stop);
  do {
    write_adhesion(reading);
  } while (context.adhesion_cell < stop);
}

}  // namespace scenario
