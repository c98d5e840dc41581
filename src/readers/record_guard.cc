#include <string>

#include "model/rounding.h"
#include "readers/reader_context.h"

namespace scenario {
namespace {

constexpr std::int32_t k_longest_line = 1'000'000;

/// Findings about items in cells or about the grid's end, which a stand-in grid cannot give.
bool needs_grid(Finding finding) {
  // These are dropped by keep_after_stop only while positions_unchecked is set.
  switch (finding) {
    case Finding::e6:
    case Finding::e7:
    case Finding::e11:
    case Finding::e12:
    case Finding::e13:
    case Finding::e15:
    case Finding::e16:
    case Finding::e17:
    case Finding::e18:
    case Finding::e19:
    case Finding::e20:
    case Finding::e21:
    case Finding::e24:
    case Finding::station_marker_overwrites:
    case Finding::marker_lowered:
    case Finding::cell_one_item:
      return true;
    default:
      return false;
  }
}

/// The fields that hold anything in `rest`, what is left of a line, separated by commas.
std::size_t fields_in(std::string_view rest) {
  // Example: " 3, ,x," counts 2. The blank field between the commas and the empty end add nothing.
  std::size_t count = 0;
  bool filled = false;
  for (const char c : rest) {
    if (c == ',') {
      count += filled ? 1U : 0U;
      filled = false;
    } else if (c != ' ' && c != '\t') {
      filled = true;
    }
  }
  return count + (filled ? 1U : 0U);
}

std::string values(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " value" : " values");
}

}  // namespace

void ReaderContext::record_failure(const std::string& detail, const ReadFailure* failure) {
  record_error(state, 25);
  state.trace.failure_detail = detail;
  // A field that could not be read is the place to look, rather than its record's keyword.
  if (failure != nullptr) {
    state.trace.error_place.line = failure->line();
    state.trace.error_column = failure->column();
    state.trace.error_last_column = failure->last_column();
  }
}

ReadFailure ReaderContext::explained(const FieldReader& reader, const ReadFailure& failure) const {
  const ReadFailure::Cause cause = failure.cause();
  // Only these two causes can mean a short line; any other failure, or one outside a record,
  // passes through unchanged.
  if (record == nullptr ||
      (cause != ReadFailure::Cause::not_a_number && cause != ReadFailure::Cause::source_ended)) {
    return failure;
  }
  // The values on the record's line: those read, the one that failed and those after it.
  const std::int32_t line = state.trace.current.line;
  const std::size_t read = reader.record_field_count();
  std::size_t on_line = 0;
  // Counts the values already read that stand on the keyword's line; a value read from a later
  // line means the record ran on.
  for (std::size_t i = 0; i < read; ++i) {
    on_line += reader.record_field(i)->line == line ? 1U : 0U;
  }
  const FieldSpot& failed = reader.last_field();
  const bool failed_here = cause == ReadFailure::Cause::not_a_number && failed.line == line;
  if (failed_here) {
    // The failed field is on this line: it adds one, plus the filled fields after it if the reader
    // is still on the line.
    on_line += 1 + (reader.line() == line ? fields_in(reader.rest_of_line()) : 0);
  }
  // Example: a slowdown line "100, 30, 200, 1, x" has 4 values read, plus 1 for x, so 5 < 6. The
  // message then says that f_ta is read from "x", which is not a number.
  const std::size_t expected = record->fields.size();
  if (on_line >= expected) {
    return failure;
  }
  // read counts the values read before the failure, so it indexes the name of the field that
  // failed.
  const std::string field = read < expected ? std::string(record->fields[read]) : "a value";
  std::string message = std::string(record->name) + ": line " + std::to_string(line) + " holds " +
                        values(on_line) + " where " + std::to_string(expected) + " are expected";
  if (cause == ReadFailure::Cause::source_ended) {
    message += ", and the source ends before the rest";
  } else if (failed_here) {
    message += " (one is missing), so " + field + " is read from " + quoted_text(failed.text) +
               ", which is not a number";
  } else {
    message += ", so the record reads on into line " + std::to_string(failed.line) + ", where " +
               field + " is read from " + quoted_text(failed.text) + ", which is not a number";
  }
  // The failure keeps its place and cause; only the message changes.
  return ReadFailure(failure.line(), failure.column(), failure.last_column(), message, cause);
}

bool ReaderContext::end_checked_record(FieldReader& reader, std::size_t findings_before,
                                       const SourcePlace& record_at) {
  bool told = false;
  // The code is told once, then every piece of error state is reset, so the next record reads as
  // if no code had been set.
  if (state.build_error != 0) {
    checking->tell_code(state);
    // The code is told: the reading goes on as if the record had not been there.
    BuildTrace& trace = state.trace;
    state.build_error = 0;
    state.build_error_position = 0;
    trace.conflict_cell = -1;
    trace.failure_detail.clear();
    trace.error_detail.clear();
    trace.error_related.clear();
    trace.stopped_at = SourcePlace{};
    // The reading resumes at the next line, so fields left on the failing line are not read as the
    // next record.
    reader.skip_rest_of_line();
    told = true;
  }
  // Whether or not a code was told, the record's findings survive only when the record itself lies
  // beyond reached.
  keep_after_stop(findings_before, checking->reached.beyond(record_at));
  return told;
}

void ReaderContext::keep_after_stop(std::size_t findings_before, bool beyond) {
  Diagnostics& list = state.trace.diagnostics;
  std::size_t kept = findings_before;
  // In-place compaction that keeps order: kept trails i, each retained finding moves down to it,
  // and the tail is erased afterwards. Findings before findings_before are never touched.
  for (std::size_t i = findings_before; i < list.size(); ++i) {
    if (beyond && !(positions_unchecked && needs_grid(list[i].finding))) {
      list[i].after_stop = true;
      if (kept != i) {
        list[kept] = std::move(list[i]);
      }
      ++kept;
    }
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

void ReaderContext::ensure_grid() {
  if (state.track_grid.exists()) {
    return;
  }
  // The grid is sized for k_longest_line, and so is the profile when the state uses one.
  // positions_unchecked then makes check_after_stop return false and keep_after_stop drop the grid
  // findings.
  create_grid(state, grid_upper_index(k_longest_line));
  if (state.with_profile != 0) {
    state.line_profile.create(std::int64_t{k_longest_line} + 7000);
  }
  positions_unchecked = true;
}

}  // namespace scenario
