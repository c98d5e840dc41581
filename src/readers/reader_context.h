#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// The checking run after the build's reading stopped: every record is read again, a code that
/// would stop the reading is told by `tell_code` and its record passed over, and only what lies
/// beyond `reached` is kept.
struct CheckingRun {
  ReadingReach reached;                        // how far the build's own reading got
  std::function<void(BuildState&)> tell_code;  // adds the finding of the code just set
};

/// The state of one run of the source reader, shared by its line and train phases.
struct ReaderContext {
  BuildState& state;
  const Workspace& workspace;
  const CheckingRun* checking = nullptr;  // set for the checking run
  bool positions_unchecked = false;       // checking with a stand-in grid: no length was read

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
  std::optional<EarlierRecord> speed_record{};  // the record that set the speed in force
  SourcePlace quiet_line{};
  // The record begun last, for the log: its keyword field's place, and whether it is logged.
  SourcePlace record_place{};
  std::int32_t record_column = 0;
  bool record_logged = true;
  std::vector<std::string_view> misplaced_kinds{};  // records of the line's later part read
                                                    // in its general section, by kind

  std::string line_source_path() const;
  std::string train_source_path() const;

  /// Reads the keyword field of a record into `current_field` and remembers its place. The
  /// fields read after it are the record's values.
  void read_keyword(FieldReader& reader, SourceKind source) {
    log_record(reader);
    reader.begin_record();
    record = nullptr;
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
    RecordTrace& trace = state.trace.editor_trace;
    if (trace.keep) {
      trace.records.push_back(RecordRead{state.trace.current, state.trace.current_column,
                                         shape.name, shape.fields, trace.fields.size()});
    }
  }
  /// Logs the record begun last (`record`) with the values read since, once; a phase calls it
  /// after its last record too.
  void log_record(const FieldReader& reader);
  /// Reports every number with a decimal part that `reader` rounds.
  void watch(FieldReader& reader);

  /// A warning at value `field` (0 = the first value) of the record being read.
  /// Returns the finding as kept, for related places, or nullptr when the bounds left it out.
  Diagnostic* warn(const FieldReader& reader, std::size_t field, Finding finding,
                   const std::string& message);
  /// Keeps a finding of the reading, within the bounds of `state.trace.caps`.
  /// Returns the finding as kept, or nullptr when the bounds left it out.
  Diagnostic* keep_finding(Diagnostic finding);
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

  /// Reads one record with `read` and returns where the reading goes (`next`: on to the next
  /// record). A field that cannot be read is told in the record's terms. In the checking run a
  /// code the record sets, or a field that cannot be read, becomes a finding, and the reading goes
  /// on from the next line; the record's findings are kept only beyond the build's reach.
  template <typename Step>
  Step one_record(FieldReader& reader, Step next, const std::function<Step()>& read) {
    const std::size_t findings_before = state.trace.diagnostics.size();
    const SourcePlace record_at = state.trace.current;
    Step step = next;
    try {
      step = read();
    } catch (const ReadFailure& failure) {
      if (checking == nullptr) {
        throw explained(reader, failure);
      }
      const ReadFailure told = explained(reader, failure);
      record_failure(told.what(), &told);
    } catch (const std::exception& failure) {
      if (checking == nullptr) {
        throw;
      }
      record_failure(failure.what(), nullptr);
    }
    if (checking != nullptr && end_checked_record(reader, findings_before, record_at)) {
      step = next;
    }
    return step;
  }

  /// Code 25 for a field that could not be read (`failure`, when known) or another failure,
  /// with `detail`, at the field.
  void record_failure(const std::string& detail, const ReadFailure* failure);
  /// `failure` in the record's terms: a line with fewer values than the record takes says so.
  ReadFailure explained(const FieldReader& reader, const ReadFailure& failure) const;
  /// Checking run: tells and clears a code the record set (and passes over the rest of its line),
  /// and keeps the findings from `findings_before` on only when `record` lies beyond the build's
  /// reach. Returns true when a code was told.
  bool end_checked_record(FieldReader& reader, std::size_t findings_before,
                          const SourcePlace& record_at);
  /// Checking run: keeps the findings from `findings_before` on, marked as found after the
  /// build stopped, when `beyond` (and they do not need a real grid); drops them otherwise.
  void keep_after_stop(std::size_t findings_before, bool beyond);
  /// Checking run: a grid of the longest line (and its plan) stands in when no length was read.
  void ensure_grid();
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
