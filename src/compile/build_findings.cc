#include "compile/build_findings.h"

#include "model/error_codes.h"
#include "model/rounding.h"
#include "model/stamping.h"
#include "model/track_cell.h"

namespace scenario {
namespace {

std::string place_file(SourceKind source, const SourceNames& sources) {
  switch (source) {
    case SourceKind::line_source:
      return sources.line_file;
    case SourceKind::train_source:
      return sources.train_file;
    case SourceKind::marker_pass:
      return "automatic marker pass";
    case SourceKind::stamping:
      return "stamping";
    case SourceKind::none:
    case SourceKind::train_card:  // no build code concerns a document
    case SourceKind::slowdown_order:
    case SourceKind::notes:
      break;
  }
  return "";
}

/// The cell an item was refused on: the one the build remembers, or else found again from the
/// code and `build_error_position`.
std::optional<std::int64_t> refused_cell(const BuildState& state) {
  const std::int64_t p = state.build_error_position;
  const TrackGrid& grid = state.track_grid;
  const std::int32_t code = state.build_error;
  const bool occupied_code = code == 6 || code == 7 || (code >= 16 && code <= 21);
  if (!occupied_code) {
    return std::nullopt;
  }
  if (state.trace.conflict_cell >= 0) {
    return state.trace.conflict_cell;
  }
  switch (code) {
    case 7:  // marker point: round(p / 50)
      return stretch_cell(p);
    case 17:  // warning board 1200 m before the start
      return point_item_cell(p - 1200);
    case 19:  // slowdown end: only the record knows the length
      return std::nullopt;
    case 20: {  // the first occupied one of the four warning approach cells
      const std::int64_t base = stretch_cell(p - 1200);
      for (std::int64_t i = 0; i < 4; ++i) {
        if (grid.contains(base - i) && !is_free(grid.at(base - i))) {
          return base - i;
        }
      }
      return std::nullopt;
    }
    default:  // location board, signal, slowdown start, speed-indicator board: round(p / 50 + 1)
      return point_item_cell(p);
  }
}

/// The registry's row of a build code; a code the registry lacks cannot be recorded, but would
/// still be an error.
Finding build_code_finding(std::int32_t code) {
  const FindingEntry* entry = build_code_entry(code);
  return entry != nullptr ? entry->id : Finding::build_failed;
}

}  // namespace

ErrorPlace error_place(const BuildState& state, const SourceNames& sources) {
  const SourcePlace& place = state.trace.error_place;
  return {place_file(place.source, sources), place.line};
}

std::optional<RelatedPlace> cell_holder(const BuildState& state, std::int64_t cell) {
  if (!state.track_grid.contains(cell) || is_free(state.track_grid.at(cell))) {
    return std::nullopt;
  }
  const auto index = static_cast<std::size_t>(cell);
  const SourcePlace origin =
      index < state.trace.cell_origin.size() ? state.trace.cell_origin[index] : SourcePlace{};
  if (origin.source == SourceKind::none || origin.line <= 0) {
    return std::nullopt;
  }
  const std::string kind = kind_name(state.track_grid.at(cell).kind);
  const std::string held = "cell " + std::to_string(cell);
  if (origin.source == SourceKind::marker_pass) {
    // An automatic marker remembers the line of the signal or slowdown it was placed for.
    return RelatedPlace{SourcePlace{SourceKind::train_source, origin.line}, 0, 0,
                        held + " holds the automatic " + kind + " placed for this record"};
  }
  return RelatedPlace{origin, 0, 0, held + " already holds this record's " + kind};
}

std::string build_error_text(const BuildState& state) {
  const std::int32_t code = state.build_error;
  const BuildTrace& trace = state.trace;
  if (code == 25 && !trace.failure_detail.empty()) {
    return trace.failure_detail;  // the field that could not be read, in the author's terms
  }
  if (!trace.error_detail.empty()) {
    return trace.error_detail;  // the reader's own words, naming the values concerned
  }
  std::string message = error_meaning(code);
  if (code == 15 && trace.error_place.source == SourceKind::line_source &&
      trace.stopped_at.source == SourceKind::train_source) {
    // The line source's code ends the train reading at its first signal or slowdown, whose
    // position then replaces the record's own.
    return message + " at " + std::to_string(trace.line_phase_position) +
           " m; the train source was still read, and its first signal or slowdown ended the "
           "reading and replaced the position with its own, " +
           std::to_string(state.build_error_position) + " m";
  }
  if (error_has_position(code)) {
    message += " at " + std::to_string(state.build_error_position) + " m";
  }
  if (const auto cell = refused_cell(state);
      cell && state.track_grid.contains(*cell) && !is_free(state.track_grid.at(*cell))) {
    message += "; cell " + std::to_string(*cell) + " already holds a " +
               kind_name(state.track_grid.at(*cell).kind);
  }
  return message;
}

std::vector<RelatedPlace> build_error_related(const BuildState& state) {
  const BuildTrace& trace = state.trace;
  std::vector<RelatedPlace> related = trace.error_related;
  if (state.build_error == 15 && trace.error_place.source == SourceKind::line_source &&
      trace.stopped_at.source == SourceKind::train_source) {
    related.push_back(RelatedPlace{trace.stopped_at, 0, 0,
                                   "this record ended the reading, and its position, " +
                                       std::to_string(state.build_error_position) +
                                       " m, took the place of the line record's"});
  }
  if (const auto cell = refused_cell(state)) {
    if (const auto holder = cell_holder(state, *cell)) {
      related.push_back(*holder);
    }
  }
  return related;
}

std::string build_error_message(const BuildState& state, const SourceNames& sources) {
  const ErrorPlace place = error_place(state, sources);
  // Checked once the train source is read, but a code 2's entries come from the line source.
  const bool off_raster = state.build_error == 2;
  const std::string& file = off_raster ? sources.line_file : place.file;
  const std::int32_t line = off_raster ? state.trace.off_raster_place.line : place.line;
  std::string message;
  if (off_raster || !file.empty()) {
    message += file;
    if (line > 0) {
      message += ':';
      message += std::to_string(line);
    }
    message += ": ";
  }
  message += "error ";
  message += std::to_string(state.build_error);
  message += ": ";
  message += build_error_text(state);
  return message;
}

Diagnostic build_error_diagnostic(const BuildState& state) {
  const BuildTrace& trace = state.trace;
  SourcePlace place = trace.error_place;
  std::int32_t column = trace.error_column;
  std::int32_t last_column = trace.error_last_column;
  if (state.build_error == 2) {
    // The first progressive entry off the raster, read long before the check.
    place = trace.off_raster_place;
    place.source = SourceKind::line_source;
    column = trace.off_raster_column;
    last_column = trace.off_raster_last_column;
  } else if (place.source == SourceKind::marker_pass) {
    // The marker pass works for the train record whose signal or slowdown needs the marker.
    place.source = place.line > 0 ? SourceKind::train_source : SourceKind::marker_pass;
    column = 0;
    last_column = 0;
  }
  Diagnostic d{Severity::error, place, column, build_code_finding(state.build_error),
               build_error_text(state)};
  d.last_column = last_column;
  d.related = build_error_related(state);
  return d;
}

std::optional<Diagnostic> replaced_line_error(const BuildState& state) {
  const LinePhaseError& line = state.trace.line_phase_error;
  if (line.code == 0 || (state.build_error == line.code && state.trace.error_place == line.place)) {
    return std::nullopt;
  }
  std::string message = error_meaning(line.code);
  message += " at ";
  message += std::to_string(line.position);
  message +=
      " m; the line reading ended here, and the code the train source set later took its "
      "place in the build's record";
  Diagnostic d{Severity::error, line.place, line.column, build_code_finding(line.code),
               std::move(message)};
  d.last_column = line.last_column;
  return d;
}

Diagnostic stamp_diagnostic(const BuildState& state, std::int32_t stamp_error) {
  // Built piece by piece: GCC 12 warns wrongly about `"..." + std::string` when optimising.
  std::string stamp = "\"";
  stamp += errore_message(std::to_string(stamp_error));
  stamp += '"';
  const char* member = stamp_error == 1250 ? "value_a" : "value_b";
  Diagnostic d{Severity::error, SourcePlace{SourceKind::stamping, 0}, 0,
               build_code_finding(stamp_error),
               "the format marker cannot be stamped (" + stamp +
                   "): cell 1 already holds a value "
                   "in " +
                   member + " where the marker goes"};
  if (!state.track_grid.contains(1)) {
    return d;
  }
  const TrackCell& cell = state.track_grid.at(1);
  const std::int16_t value = stamp_error == 1250 ? cell.value_a : cell.value_b;
  const std::string item = kind_name(cell.kind);
  const SourcePlace origin =
      state.trace.cell_origin.size() > 1 ? state.trace.cell_origin[1] : SourcePlace{};
  if (origin.source != SourceKind::none) {
    d.place = origin;
  }
  if (origin.source == SourceKind::marker_pass && origin.line > 0) {
    // An automatic marker remembers the line of the signal or slowdown it was placed for.
    d.place.source = SourceKind::train_source;
  }
  d.message = "the " + item +
              " of this record lands in cell 1 (signals and boards at 0 to 24 m, "
              "marker points at 26 to 74 m) and leaves " +
              member + " = " + std::to_string(value) +
              " where the format marker is stamped, so the stamp fails (" + stamp +
              ") and nothing is written; move the item to 75 m or further";
  if (origin.source == SourceKind::marker_pass) {
    d.message = "the automatic marker pass put a " + item + " in cell 1, which leaves " + member +
                " = " + std::to_string(value) + " where the format marker is stamped, so the " +
                "stamp fails (" + stamp + ") and nothing is written; move the slowdown or " +
                "signal it was placed for further along the line";
  }
  return d;
}

}  // namespace scenario
