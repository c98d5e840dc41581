#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/diagnostic.h"
#include "model/finding_caps.h"
#include "model/line_profile.h"
#include "model/record_log.h"
#include "model/record_trace.h"
#include "model/scenario_table.h"
#include "model/source_place.h"
#include "model/track_grid.h"

namespace scenario {

/// What `memo_montagna` keeps between calls: the number of spans and the previous span's end
/// (only that end is ever read back, so no table of spans is needed).
struct MountainRecord {
  std::int32_t count = 0;
  std::int32_t previous_end = 0;
};

/// A stored slowdown's start and end cells as the store step computed them. The marker pass
/// needs them because the grid alone cannot tell where a slowdown without an end cell of its
/// own ends (start and end in one cell, a length of 0 or less, an end cell overwritten later).
struct SlowdownCells {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

/// How far the reading of each source got: the line of the record it stopped at, 0 when the
/// source was not read, `k_read_whole` when it was read to its end.
struct ReadingReach {
  static constexpr std::int32_t k_read_whole = 0x7FFFFFFF;
  std::int32_t line_source = 0;
  std::int32_t train_source = 0;

  /// True when the record at `place` lies beyond the reach: the reading never got to it.
  bool beyond(const SourcePlace& place) const {
    return (place.source == SourceKind::line_source && place.line > line_source) ||
           (place.source == SourceKind::train_source && place.line > train_source);
  }
};

/// A code the line source left (15) when the train reading began, which a code of the train
/// source may replace in the build's record.
struct LinePhaseError {
  std::int32_t code = 0;
  std::int32_t position = 0;
  SourcePlace place;
  std::int32_t column = 0;
  std::int32_t last_column = 0;
};

/// Where things came from. Not part of the compiled scenario; only the author's tool reads it.
struct BuildTrace {
  SourcePlace current;              // the record being read now
  std::int32_t current_column = 0;  // the first and last column of its keyword field
  std::int32_t current_last_column = 0;
  SourcePlace error_place;                  // the record being read when the last code was set
  std::int32_t error_column = 0;            // and the columns of the field behind the code (at
  std::int32_t error_last_column = 0;       // first its keyword field)
  std::string error_detail;                 // the reader's words for the code, when it has any
  std::vector<RelatedPlace> error_related;  // other records the code concerns
  SourcePlace off_raster_place;             // the first progressive entry off the 50-metre raster
  std::int32_t off_raster_column = 0;       // and the number in it that is off the raster
  std::int32_t off_raster_last_column = 0;
  std::string off_raster_detail;         // what is off the raster, in the author's words
  std::int32_t line_phase_position = 0;  // the position of a code the line source left (15)
  LinePhaseError line_phase_error;       // and that code at its record
  SourcePlace stopped_at;                // the train record that ended the reading on that code
  std::vector<SourcePlace> cell_origin;  // per cell: the record that placed its item
  std::int64_t conflict_cell = -1;       // the occupied cell behind the last refusal (-1: none)
  std::string failure_detail;            // what went wrong when the failure path ran
  ReadingReach reached;                  // how far the reading got
  Diagnostics diagnostics;               // findings about the sources, in the order found
  // Findings past the reader's bounds, counted: room for four times what is shown, so that
  // findings silenced with -W leave room for the rest.
  FindingCaps caps{4 * FindingCaps::k_in_all};

  /// Keeps `finding` and returns it as kept, or counts it when the bounds are reached (nullptr).
  Diagnostic* add_finding(Diagnostic finding) {
    if (!caps.admit(finding, diagnostics.size())) {
      return nullptr;
    }
    return &diagnostics.emplace_back(std::move(finding));
  }
  RecordLog records;         // every record read, with its values' places
  RecordTrace editor_trace;  // every record and field read, when `editor_trace.keep` asks
};

/// The whole build state: identity, build flag, error record and the three structures.
struct BuildState {
  std::string scenario_name;
  std::string train_code;
  std::int32_t with_profile = 0;
  std::int32_t build_error = 0;
  std::int32_t build_error_position = 0;
  std::string current_field;
  TrackGrid track_grid;
  ScenarioTable scenario_table;
  LineProfile line_profile;
  MountainRecord mountains;
  std::vector<SlowdownCells> slowdowns;  // every slowdown stored, in the order stored
  BuildTrace trace;
};

/// Sets `build_error` and remembers which record was being read.
inline void record_error(BuildState& state, std::int32_t code) {
  state.build_error = code;
  state.trace.error_place = state.trace.current;
  state.trace.error_column = state.trace.current_column;
  state.trace.error_last_column = state.trace.current_last_column;
  state.trace.error_detail.clear();
  state.trace.error_related.clear();
}

/// Remembers that the record being read placed the item of cell `index` (inside the grid).
inline void record_origin(BuildState& state, std::int64_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < state.trace.cell_origin.size()) {
    state.trace.cell_origin[static_cast<std::size_t>(index)] = state.trace.current;
  }
}

/// Creates the grid (cells 0 .. upper) with its trace.
inline void create_grid(BuildState& state, std::int64_t upper) {
  state.track_grid.create(upper);
  state.trace.cell_origin.assign(state.track_grid.cells().size(), SourcePlace{});
}

}  // namespace scenario
