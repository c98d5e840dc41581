/*
 * Turns what the reader notices about a record into findings placed at the right source field.
 * warn and warn_at_keyword build a Diagnostic at the keyword's place in state.trace, and warn
 * narrows it to the value's own line and columns when the reader still holds that field. Both go
 * through keep_finding, which in the checking run appends directly for records not beyond the
 * build's reach, so that end_checked_record can drop them later. error_at and earlier_record use
 * the same narrowing for the error place and for records a later finding points back to.
 */
#include <string>

#include "readers/reader_context.h"

namespace scenario {

// Each number the reader rounds becomes a decimal_number warning at its own value, worded with
// value_name. When the editor trace is kept, the reader also logs its fields there.
void ReaderContext::watch(FieldReader& reader) {
  if (state.trace.editor_trace.keep) {
    reader.log_fields(&state.trace.editor_trace.fields);
  }
  reader.on_rounded([this, &reader](const FieldSpot& spot, std::size_t index) {
    warn(reader, index, Finding::decimal_number,
         value_name(index) + " " + quoted_text(spot.text) +
             " has a decimal part where a whole number is expected; it is taken as " +
             std::to_string(spot.value));
  });
}

Diagnostic* ReaderContext::keep_finding(Diagnostic finding) {
  // record_place is the keyword place saved by begin_record, so the test is made per record, not
  // per field.
  if (checking != nullptr && !checking->reached.beyond(record_place)) {
    // The checking run drops what the build's own reading found at the record's end: neither
    // kept for long nor counted.
    return &state.trace.diagnostics.emplace_back(std::move(finding));
  }
  return state.trace.add_finding(std::move(finding));
}

Diagnostic* ReaderContext::warn(const FieldReader& reader, std::size_t field, Finding finding,
                                const std::string& message) {
  // When the reader has no spot for this field, the warning keeps the keyword's line and columns.
  const FieldSpot* spot = reader.record_field(field);
  Diagnostic diagnostic;
  diagnostic.severity = entry_of(finding).severity;
  diagnostic.place = state.trace.current;
  diagnostic.column = state.trace.current_column;
  diagnostic.last_column = state.trace.current_last_column;
  if (spot != nullptr) {
    // Only the line is taken from the spot; the source kind stays that of the keyword.
    diagnostic.place.line = spot->line;
    diagnostic.column = spot->column;
    diagnostic.last_column = spot->last_column;
  }
  diagnostic.finding = finding;
  diagnostic.message = message;
  return keep_finding(std::move(diagnostic));
}

void ReaderContext::warn_at_keyword(Finding finding, const std::string& message) {
  Diagnostic diagnostic =
      make_finding(finding, state.trace.current, state.trace.current_column, message);
  diagnostic.last_column = state.trace.current_last_column;
  keep_finding(std::move(diagnostic));
}

void ReaderContext::error_at(const FieldReader& reader, std::size_t field) {
  const FieldSpot* spot = reader.record_field(field);
  BuildTrace& trace = state.trace;
  // Comparing whole places, source included, keeps a train-source spot from being written onto an
  // error placed in the line source at the same line number.
  if (spot == nullptr || !(trace.error_place == trace.current)) {
    return;
  }
  trace.error_place.line = spot->line;
  trace.error_column = spot->column;
  trace.error_last_column = spot->last_column;
}

EarlierRecord ReaderContext::earlier_record(const FieldReader& reader, std::size_t field,
                                            std::int32_t position) const {
  EarlierRecord earlier{position, state.trace.current, state.trace.current_column,
                        state.trace.current_last_column};
  if (const FieldSpot* spot = reader.record_field(field)) {
    earlier.place.line = spot->line;
    earlier.column = spot->column;
    earlier.last_column = spot->last_column;
  }
  return earlier;
}

// With k_gradient_record begun, field 5 gives "pendenza: value 6", past its two names; with no
// record begun it gives "value 6".
std::string ReaderContext::value_name(std::size_t field) const {
  if (record == nullptr) {
    return "value " + std::to_string(field + 1);
  }
  std::string name(record->name);
  name += ": ";
  name += field < record->fields.size() ? std::string(record->fields[field])
                                        : "value " + std::to_string(field + 1);
  return name;
}

}  // namespace scenario
