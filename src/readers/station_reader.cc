#include <limits>
#include <optional>
#include <string>

#include "model/model_error.h"
#include "model/origin_note.h"
#include "model/rounding.h"
#include "model/track_cell.h"
#include "readers/train_phase.h"
#include "readers/value_checks.h"

namespace scenario {
namespace {

/// A station needs 800 metres of grid beyond its position; the other records 100.
constexpr std::int64_t k_station_room = 800;
/// The start of a station must lie at least this far after the previous station's end.
constexpr std::int64_t k_station_gap = 350;
/// Types from this one on have no station marker and no approach cells.
constexpr std::uint8_t k_first_unmarked_type = 25;

bool is_short_halt(std::uint8_t type) {
  return type == 5 || type == 6;
}

/// Seconds after midnight, in 32-bit arithmetic that wraps around like the stored field.
std::int32_t seconds_after_midnight(std::int32_t hours, std::int32_t minutes,
                                    std::int32_t seconds) {
  const std::uint32_t total = static_cast<std::uint32_t>(hours) * 3600U +
                              static_cast<std::uint32_t>(minutes) * 60U +
                              static_cast<std::uint32_t>(seconds);
  return static_cast<std::int32_t>(total);
}

/// An extent bound as a 32-bit position; one that does not fit fails the reading.
std::int32_t extent_bound(std::int64_t metres) {
  if (metres < std::numeric_limits<std::int32_t>::min() ||
      metres > std::numeric_limits<std::int32_t>::max()) {
    throw ModelError("a station extent reaches " + std::to_string(metres) +
                     " metres, beyond the 32-bit range");
  }
  return static_cast<std::int32_t>(metres);
}

/// The station's extent by type: short halts reach 150 m past the position, types 7 and 8 run a
/// whole length either side, the others half a length either side (50 m more when `byte_3` is
/// set). Clears `byte_3` where the type gives it no meaning.
void set_extent(ScenarioEntry& entry, std::int64_t position, std::int64_t length) {
  const std::uint8_t type = entry.flag_a;
  if (is_short_halt(type)) {
    entry.num_1 = extent_bound(position - length);
    entry.num_2 = extent_bound(position + 150);
    entry.byte_3 = 0;
  } else if (type == 7 || type == 8) {
    entry.num_1 = extent_bound(position - length);
    entry.num_2 = extent_bound(position + length);
    entry.byte_3 = 0;
  } else {
    entry.num_1 = extent_bound(position - length / 2);
    entry.num_2 = extent_bound(position + length / 2 + (entry.byte_3 != 0 ? 50 : 0));
  }
}

/// A station time beyond the 32-bit range wraps around: say what is stored.
void check_time(ReaderContext& context, const FieldReader& reader, std::int32_t hours,
                std::int32_t minutes, std::int32_t seconds) {
  const std::int64_t total = std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60 + seconds;
  if (total < std::numeric_limits<std::int32_t>::min() ||
      total > std::numeric_limits<std::int32_t>::max()) {
    context.warn(reader, 13, Finding::station_time_range,
                 "stazione: the time " + std::to_string(hours) + ":" + std::to_string(minutes) +
                     ":" + std::to_string(seconds) + " is " + std::to_string(total) +
                     " seconds after midnight, beyond the 32-bit range; it is stored wrapped "
                     "around, as " +
                     std::to_string(seconds_after_midnight(hours, minutes, seconds)));
  }
}

/// `byte_3` and `byte_4` set to 0 by the reader, where the record gave another value.
void check_cleared_values(ReaderContext& context, const FieldReader& reader,
                          const ScenarioEntry& entry, std::uint8_t byte_3, std::uint8_t byte_4,
                          std::int32_t length, bool first) {
  auto cleared = [&](std::size_t field, std::uint8_t given, std::uint8_t kept,
                     const std::string& why) {
    if (given != 0 && kept == 0) {
      context.warn(reader, field, Finding::station_value_cleared,
                   context.value_name(field) + " " + std::to_string(given) + " is set to 0 " + why);
    }
  };
  const std::string type = std::to_string(entry.flag_a);
  cleared(5, byte_3, entry.byte_3,
          first ? std::string("for the first station")
                : "for a station of type " + type + " (types 5 to 8 keep no byte_3)");
  cleared(4, byte_4, entry.byte_4,
          first ? std::string("for the first station")
                : "for a station shorter than 600 m (length " + std::to_string(length) + " m)");
}

void read_record_values(ReaderContext& context, FieldReader& reader, ScenarioEntry& entry) {
  entry.flag_b = reader.read_byte();
  entry.byte_4 = reader.read_byte();
  entry.byte_3 = reader.read_byte();
  entry.word_1 = reader.read_integer();
  entry.word_2 = reader.read_integer();
  entry.byte_1 = reader.read_byte();
  entry.word_3 = reader.read_integer();
  entry.word_4 = reader.read_integer();
  entry.word_5 = reader.read_integer();
  entry.byte_2 = reader.read_byte();
  const std::int32_t hours = reader.read_long();
  const std::int32_t minutes = reader.read_long();
  const std::int32_t seconds = reader.read_long();
  entry.num_4 = seconds_after_midnight(hours, minutes, seconds);
  check_time(context, reader, hours, minutes, seconds);
  // The name runs to the next comma or line end; a dash in it is part of the name.
  entry.text = reader.read_text();
  check_text_cut(context, reader, 16);
}

/// The record whose item holds `cell`; an automatic marker counts as its signal's or slowdown's.
std::optional<SourcePlace> item_record(const BuildState& state, std::int64_t cell) {
  const auto i = static_cast<std::size_t>(cell);
  if (i >= state.trace.cell_origin.size() || state.trace.cell_origin[i].line <= 0) {
    return std::nullopt;
  }
  SourcePlace place = state.trace.cell_origin[i];
  if (place.source == SourceKind::marker_pass) {
    place.source = SourceKind::train_source;
  }
  return place;
}

/// Error 22 in the author's terms: the previous station, its end and the first position this
/// station may take (its extent starts a fixed distance before its position).
void tell_too_close(ReaderContext& context, const ScenarioEntry& entry,
                    const ScenarioEntry& previous, std::int32_t position) {
  const std::int64_t before_position = std::int64_t{position} - entry.num_1;
  const std::int64_t first_start = std::int64_t{previous.num_2} + k_station_gap;
  const std::int64_t lowest = first_start + before_position;
  const std::int64_t first_position =
      lowest - (lowest % 50 + 50) % 50 + (lowest % 50 != 0 ? 50 : 0);
  const std::string name = previous.text.empty()
                               ? std::string("the previous station")
                               : "the previous station, " + quoted_text(previous.text) + ",";
  BuildTrace& trace = context.state.trace;
  trace.error_detail = "stazione: this station's extent starts at " + std::to_string(entry.num_1) +
                       " m, less than 350 m after " + name + " ends at " +
                       std::to_string(previous.num_2) + " m; a station may start at " +
                       std::to_string(first_start) +
                       " m at the earliest, so give this one a position of " +
                       std::to_string(first_position) + " m or more";
  if (context.previous_station) {
    trace.error_related.push_back(context.previous_station->related(
        "the previous station, whose extent ends at " + std::to_string(previous.num_2) + " m"));
  }
}

}  // namespace

RecordEnd read_station(TrainReading& reading) {
  ReaderContext& context = reading.context;
  BuildState& state = context.state;
  FieldReader& reader = reading.reader;
  const std::int32_t slot = context.station_slot;
  ScenarioEntry& entry = state.scenario_table.at(static_cast<std::size_t>(slot));
  context.begin_record(reader, k_station_record);
  // Boards take the slots above `next_board_slot`: with 80 boards slot 1 is the 80th board's,
  // and a station stored there would take its text and leave its cell pointing at a station.
  if (slot > context.next_board_slot) {
    return leave_reading(reading, 10);
  }

  const std::int32_t position = reader.read_long();
  entry.num_3 = position;
  if (beyond_grid_end(reading, position, k_station_room)) {
    return stop_at_grid_end(reading, position);
  }
  if (!is_multiple_of(position, 50)) {
    leave_reading(reading, 8, position);
    state.trace.error_detail =
        "stazione: position " + std::to_string(position) + " m is not a multiple of 50";
    return RecordEnd::finished;
  }
  entry.flag_a = reader.read_byte();
  const std::int32_t length = reader.read_long();
  if (!is_multiple_of(length, 100)) {
    leave_reading(reading, 9, position);
    context.error_at(reader, 2);
    state.trace.error_detail =
        "stazione: length " + std::to_string(length) + " m is not a multiple of 100";
    return RecordEnd::finished;
  }
  if (length < 0) {
    context.warn(reader, 2, Finding::negative_length,
                 "stazione: length " + std::to_string(length) +
                     " m is negative; the station's extent then ends before it starts");
  }
  read_record_values(context, reader, entry);
  const std::uint8_t given_byte_3 = entry.byte_3;
  const std::uint8_t given_byte_4 = entry.byte_4;

  set_extent(entry, position, length);
  if (length < 600) {
    entry.byte_4 = 0;
  }
  if (slot == k_first_station_slot) {
    entry.byte_3 = 0;
    entry.byte_4 = 0;
  }

  check_cleared_values(context, reader, entry, given_byte_3, given_byte_4, length,
                       slot == k_first_station_slot);

  const std::uint8_t type = entry.flag_a;
  if (type < k_first_unmarked_type) {
    // The marker sits in the last cell of the extent; the end is a multiple of 50.
    const std::int64_t marker_cell = entry.num_2 / 50 - 1;
    if (marker_cell > 1 && marker_cell > reading.upper) {
      return stop_at_grid_end(reading, position);
    }
    if (!is_short_halt(type)) {
      for (std::int64_t h = 1; h <= 4; ++h) {
        if (marker_cell - h > 1) {
          state.track_grid.at(marker_cell - h).approach = static_cast<std::uint8_t>(80 + h);
        }
      }
    }
    if (marker_cell <= 1) {
      return leave_reading(reading, 24);
    }
    // Written whatever the cell held.
    TrackCell& marker = state.track_grid.at(marker_cell);
    if (!is_free(marker)) {
      Diagnostic* told = context.warn(
          reader, 0, Finding::station_marker_overwrites,
          "stazione: its marker goes into cell " + std::to_string(marker_cell) +
              " (the last cell of the extent), which holds " + cell_item_note(state, marker_cell) +
              "; a station marker is written whatever the cell holds, so that item "
              "is lost");
      const auto holder = item_record(state, marker_cell);
      if (told != nullptr && holder) {
        told->related.push_back(RelatedPlace{
            *holder, 0, 0, std::string("the ") + kind_name(marker.kind) + " that is lost"});
      }
    }
    marker.kind = k_kind_station_marker;
    marker.value_a = low16(slot);
    record_origin(state, marker_cell);
  }

  if (slot > k_first_station_slot) {
    const ScenarioEntry& previous = state.scenario_table.at(static_cast<std::size_t>(slot - 1));
    if (static_cast<std::int64_t>(entry.num_1) - k_station_gap < previous.num_2) {
      leave_reading(reading, 22, position);
      tell_too_close(context, entry, previous, position);
      return RecordEnd::finished;
    }
  }
  context.previous_station = context.earlier_record(reader, 0, position);

  // Location boards fill the table downwards from slot 80: the station lists stop before it.
  context.station_slot = slot + 1;
  if (context.station_slot >= context.next_board_slot) {
    return leave_reading(reading, 10);
  }
  return RecordEnd::go_on;
}

}  // namespace scenario
