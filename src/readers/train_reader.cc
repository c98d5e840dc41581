#include <string>

#include "model/rounding.h"
#include "readers/keyword_check.h"
#include "readers/reader_context.h"
#include "readers/train_phase.h"

namespace scenario {

bool beyond_grid_end(const TrainReading& reading, std::int64_t position, std::int64_t room) {
  return static_cast<std::int64_t>(reading.upper) * 50 < position + room;
}

RecordEnd stop_at_grid_end(TrainReading& reading, std::int32_t position) {
  record_error(reading.state(), 15);
  reading.state().build_error_position = position;
  reading.context.error_at(reading.reader, 0);
  return RecordEnd::end_sequence;
}

namespace {

void delete_train_source(TrainReading& reading) {
  reading.context.workspace.files.remove_file(reading.context.train_source_path());
}

}  // namespace

// The source goes first: should deleting it fail, the failure path finds the position untouched.
RecordEnd leave_reading(TrainReading& reading, std::int32_t code) {
  delete_train_source(reading);
  record_error(reading.state(), code);
  return RecordEnd::finished;
}

RecordEnd leave_reading(TrainReading& reading, std::int32_t code, std::int32_t position) {
  leave_reading(reading, code);
  reading.state().build_error_position = position;
  reading.context.error_at(reading.reader, 0);
  return RecordEnd::finished;
}

RecordEnd leave_after_refusal(TrainReading& reading, std::int32_t position) {
  delete_train_source(reading);
  reading.state().trace.stopped_at = reading.state().trace.current;
  reading.state().build_error_position = position;
  reading.context.error_at(reading.reader, 0);
  return RecordEnd::finished;
}

namespace {

using Handler = RecordEnd (*)(TrainReading&);

/// Tests a keyword field against every record kind, in this fixed order. The tests are not
/// exclusive: a field holding two keywords runs both handlers, each reading its own values.
RecordEnd dispatch(TrainReading& reading, const std::string& field) {
  struct Keyword {
    const char* word;
    const char* also;  // a second word the field must hold, or none
    Handler handler;
  };
  static constexpr Keyword k_keywords[] = {
      {"frenata", "massa", read_braked_mass},
      {"vetture", nullptr, read_car_count},
      {"velocit", nullptr, read_speed_point},
      {"aderenza", nullptr, read_adhesion_point},
      {"orologio", nullptr, read_clock},
      {"sabbia", nullptr, read_sand},
      {"segnale", nullptr, read_signal},
      {"rallentamento", nullptr, read_slowdown},
      {"abbattimento", nullptr, read_marker_point},
      {"stazione", nullptr, read_station},
  };
  bool known = false;
  for (const Keyword& keyword : k_keywords) {
    known = known || (contains_ignore_case(field, keyword.word) &&
                      (keyword.also == nullptr || contains_ignore_case(field, keyword.also)));
  }
  if (!known) {
    check_unknown_keyword(reading.context, SourcePart::train_records);
  }
  for (const Keyword& keyword : k_keywords) {
    if (contains_ignore_case(field, keyword.word) &&
        (keyword.also == nullptr || contains_ignore_case(field, keyword.also))) {
      const RecordEnd end = keyword.handler(reading);
      if (end != RecordEnd::go_on) {
        return end;
      }
    }
  }
  return RecordEnd::go_on;
}

/// Reads keyword fields until the source ends or a handler stops the reading. The last field of
/// the source is never interpreted; up to two fields holding a minus sign are passed over before
/// a keyword field.
RecordEnd read_records(TrainReading& reading) {
  FieldReader& reader = reading.reader;
  BuildTrace& trace = reading.state().trace;
  std::string& field = reading.state().current_field;
  const auto read_to_end = [&trace] {
    trace.reached.train_source = ReadingReach::k_read_whole;
    return RecordEnd::end_sequence;
  };
  for (;;) {
    if (reader.at_end()) {
      return read_to_end();
    }
    reading.context.read_keyword(reader, SourceKind::train_source);
    if (reader.at_end()) {
      return read_to_end();
    }
    for (int skipped = 0; skipped < 2 && contains_exact(field, "-"); ++skipped) {
      reading.context.read_keyword(reader, SourceKind::train_source);
      if (reader.at_end()) {
        return read_to_end();
      }
    }
    // A copy: the station handler reads its name, and nothing may change the field under test.
    const std::string keyword_field = field;
    const RecordEnd end = reading.context.one_record<RecordEnd>(
        reader, RecordEnd::go_on,
        [&reading, &keyword_field] { return dispatch(reading, keyword_field); });
    if (end != RecordEnd::go_on) {
      trace.reached.train_source = trace.current.line;
      return end;
    }
  }
}

/// The progressive entries of the line source must lie on the 50-metre raster.
bool progressives_on_raster(const ScenarioTable& table) {
  for (int slot = k_progressive_slot_first; slot <= k_progressive_slot_last; ++slot) {
    const ScenarioEntry& entry = table[static_cast<std::size_t>(slot)];
    if (!is_multiple_of(entry.num_1, 50) || !is_multiple_of(entry.num_2, 50)) {
      return false;
    }
  }
  return true;
}

void run_end_sequence(TrainReading& reading) {
  delete_train_source(reading);
  complete_fills(reading);
  if (!progressives_on_raster(reading.state().scenario_table)) {
    record_error(reading.state(), 2);  // replaces a code 15 set just before
    reading.state().trace.error_detail = reading.state().trace.off_raster_detail;
  }
}

}  // namespace

void read_train_source(ReaderContext& context) {
  // No existence test: a missing train source is a failure like any other.
  // A code the line source left (15) ends the train reading at its first signal or slowdown.
  if (context.state.build_error > 0) {
    const BuildTrace& trace = context.state.trace;
    context.state.trace.line_phase_error =
        LinePhaseError{context.state.build_error, context.state.build_error_position,
                       trace.error_place, trace.error_column, trace.error_last_column};
    context.state.trace.line_phase_position = context.state.build_error_position;
  }
  // From here on a failure belongs to the train source, even one on its first field.
  context.state.trace.current = SourcePlace{SourceKind::train_source, 1};
  context.state.trace.current_column = 1;
  context.state.trace.current_last_column = 1;
  const std::string content = context.workspace.files.read_file(context.train_source_path());
  FieldReader reader(content);
  context.watch(reader);
  TrainReading reading{context, reader, context.state.track_grid.upper()};

  // Everything up to and including "[generale]" is passed over; a header that is the last field
  // counts as missing, and the reading loop then ends at once.
  for (;;) {
    context.read_keyword(reader, SourceKind::train_source);
    if (reader.at_end()) {
      context.state.trace.reached.train_source = ReadingReach::k_read_whole;
      // The files would hold a train with no stations, signals or speed: an error, although
      // the build sets no code and --keep-going writes them all the same.
      context.state.trace.diagnostics.push_back(make_finding(
          Finding::no_general_section, SourcePlace{SourceKind::train_source, 1}, 0,
          "the train source has no field \"[generale]\" followed by records: nothing of it is "
          "read, so the scenario would have no stations, signals, slowdowns or speed limits and "
          "the train's values would stay 0; write \"[generale]\" before its records"));
      if (const CheckingRun* checking = context.checking) {
        // New when the build never got to the train source.
        context.keep_after_stop(context.state.trace.diagnostics.size() - 1,
                                checking->reached.train_source == 0);
      }
      break;
    }
    if (contains_ignore_case(context.state.current_field, "[generale]")) {
      break;
    }
  }
  context.speed_cell = 0;
  context.adhesion_cell = 0;
  context.station_slot = 1;

  const RecordEnd end = read_records(reading);
  context.log_record(reader);  // the file's last record
  if (end != RecordEnd::end_sequence) {
    return;
  }
  const CheckingRun* checking = context.checking;
  if (checking == nullptr) {
    run_end_sequence(reading);
    return;
  }
  // Checking: the progressive entries' code is new when the build never got to the end.
  const std::size_t findings_before = context.state.trace.diagnostics.size();
  run_end_sequence(reading);
  if (context.state.build_error != 0) {
    checking->tell_code(context.state);
    context.state.build_error = 0;
  }
  context.keep_after_stop(findings_before,
                          checking->reached.train_source != ReadingReach::k_read_whole);
}

}  // namespace scenario
