#pragma once

#include <cstdint>

#include "readers/field_reader.h"
#include "readers/reader_context.h"

namespace scenario {

/// The train source being read: the reader over its content and the grid's upper index U.
struct TrainReading {
  ReaderContext& context;
  FieldReader& reader;
  std::int32_t upper;

  BuildState& state() { return context.state; }
};

/// How a record handler leaves the reading loop.
enum class RecordEnd : std::uint8_t {
  go_on,         // the next keyword test, then the next record
  end_sequence,  // stop reading; delete the source, complete the fills, check the progressives
  finished       // the source is already deleted and the code set; the train phase ends here
};

/// True when `position` lies too close to the grid's end: fewer than `room` metres of grid
/// beyond it (U < (position + room) / 50, compared exactly).
bool beyond_grid_end(const TrainReading& reading, std::int64_t position, std::int64_t room);

/// Code 15 with `position`; the end sequence then runs.
RecordEnd stop_at_grid_end(TrainReading& reading, std::int32_t position);

/// Deletes the train source, then sets `code` and, when the code has one, `position`.
RecordEnd leave_reading(TrainReading& reading, std::int32_t code);
RecordEnd leave_reading(TrainReading& reading, std::int32_t code, std::int32_t position);

/// Deletes the train source after a store operation refused an item (its code is already set)
/// and records the item's position.
RecordEnd leave_after_refusal(TrainReading& reading, std::int32_t position);

// Record handlers, each called with the keyword field already read.
RecordEnd read_braked_mass(TrainReading& reading);
RecordEnd read_car_count(TrainReading& reading);
RecordEnd read_speed_point(TrainReading& reading);
RecordEnd read_adhesion_point(TrainReading& reading);
RecordEnd read_clock(TrainReading& reading);
RecordEnd read_sand(TrainReading& reading);
RecordEnd read_signal(TrainReading& reading);
RecordEnd read_slowdown(TrainReading& reading);
RecordEnd read_marker_point(TrainReading& reading);
RecordEnd read_station(TrainReading& reading);

/// The end of the speed and adhesion fills: every cell up to U - 3 gets the values in force.
void complete_fills(TrainReading& reading);

}  // namespace scenario
