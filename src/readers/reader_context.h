#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/build_state.h"
#include "platform/workspace.h"
#include "readers/field_reader.h"
#include "readers/record_shapes.h"

namespace scenario {

/// A record read earlier that a later finding may point back to: its position and the place of
/// its position field.
struct EarlierRecord {
  std::int32_t position = 0;
  SourcePlace place;
  std::int32_t column = 0;
  std::int32_t last_column = 0;

  /// The record as a related place of a finding, with `message`.
  RelatedPlace related(std::string message) const {
    return RelatedPlace{place, column, last_column, std::move(message)};
  }
};

/// The state of one run of the source reader, shared by its line and train phases.
struct ReaderContext {
  BuildState& state;
  const Workspace& workspace;

  // Line phase.
  std::int32_t current_gradient = 0;
  std::int32_t next_board_slot = 80;
  std::int32_t gradient_cell = 0;
  std::int32_t profile_metre = 2;

  // Train phase.
  std::int32_t speed_cell = 0;
  std::int32_t current_speed = 0;
  std::int32_t adhesion_cell = 0;
  std::int32_t current_adhesion = 0;
  std::int32_t station_slot = 1;

  // Findings: where the keyword field stood, the record being read, the last positions of the
  // records that must come in rising position, and a line whose further fields need no word
  // (its record was already found wrong).
  const RecordShape* record = nullptr;
  std::optional<EarlierRecord> last_gradient{};
  std::optional<EarlierRecord> last_speed{};
  std::optional<EarlierRecord> last_adhesion{};
  std::optional<EarlierRecord> previous_station{};
  SourcePlace quiet_line{};
  // The record begun last, for the log: its keyword field's place, and whether it is logged.
  SourcePlace record_place{};
  std::int32_t record_column = 0;
  bool record_logged = true;

  std::string line_source_path() const;
  std::string train_source_path() const;

  /// Reads the keyword field of a record into `current_field` and remembers its place. The
  /// fields read after it are the record's values.
  void read_keyword(FieldReader& reader, SourceKind source) {
    log_record(reader);
    reader.begin_record();
    state.current_field = reader.read_text();
    state.trace.current = SourcePlace{source, reader.field_line()};
    state.trace.current_column = reader.last_field().column;
    state.trace.current_last_column = reader.last_field().last_column;
  }

  /// A record's values follow: findings about them name `shape`'s record and values.
  void begin_record(FieldReader& reader, const RecordShape& shape) {
    log_record(reader);
    reader.begin_record();
    record = &shape;
    record_place = state.trace.current;
    record_column = state.trace.current_column;
    record_logged = false;
  }
  /// Logs the record begun last (`record`) with the values read since, once; a phase calls it
  /// after its last record too.
  void log_record(const FieldReader& reader);
  /// Reports every number with a decimal part that `reader` rounds.
  void watch(FieldReader& reader);

  /// A warning at value `field` (0 = the first value) of the record being read.
  void warn(const FieldReader& reader, std::size_t field, Finding finding,
            const std::string& message);
  /// A warning at the record's keyword field.
  void warn_at_keyword(Finding finding, const std::string& message);
  /// The code just set concerns value `field` of the record being read: its error points there.
  /// Nothing when the code was set at another record (the line source's code 15, which ends the
  /// train reading at a later record).
  void error_at(const FieldReader& reader, std::size_t field);
  /// The record being read, at its value `field`, for a later finding to point back to.
  EarlierRecord earlier_record(const FieldReader& reader, std::size_t field,
                               std::int32_t position) const;
  /// "pendenza: gradient", the record and the name of its value `field`.
  std::string value_name(std::size_t field) const;
};

/// How the line phase ended.
enum class LinePhaseEnd : std::uint8_t {
  go_on,  // the line source is closed and deleted; the train phase follows
  stop    // the whole run ends here (a code was set, the train source is not touched)
};

/// The line phase: opens the line source, reads its general section and its geometry and
/// lineside records, and at its end closes and deletes it and completes the fills.
LinePhaseEnd read_line_source(ReaderContext& context);

/// The train phase: opens the train source, reads it to its end or to an exit, and deletes it.
void read_train_source(ReaderContext& context);

}  // namespace scenario
