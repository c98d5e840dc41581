/*
 * Runs after the build on the trace's diagnostics. check_cell_one adds a warning when cell 1 holds
 * an item whose value_a and value_b the stamp will overwrite. order_diagnostics then sorts the
 * whole list by source, line and column, so it should run after every finding has been added.
 */
#include "driver/build_diagnostics.h"

#include <algorithm>
#include <string>

#include "model/origin_note.h"
#include "model/track_cell.h"

namespace scenario {
namespace {

constexpr std::int64_t k_stamp_cell = 1;

/// Where a cell's item came from; an automatic marker counts as its signal's or slowdown's.
SourcePlace item_place(const BuildState& state, std::int64_t index) {
  const auto i = static_cast<std::size_t>(index);
  if (i >= state.trace.cell_origin.size()) {
    return {};
  }
  SourcePlace place = state.trace.cell_origin[i];
  // Markers placed by the marker pass are reported under the train source, at the line recorded
  // for them.
  if (place.source == SourceKind::marker_pass) {
    place.source = SourceKind::train_source;
  }
  return place;
}

const char* k_cell_one_places =
    "items land in cell 1 when a signal, board or slowdown stands at -75 to 24 m, or a marker "
    "point at 26 to 74 m";

/// The order of the sources in the build: findings are listed in it.
int source_rank(SourceKind source) {
  switch (source) {
    case SourceKind::line_source:
      return 0;
    case SourceKind::train_source:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

void check_cell_one(BuildState& state) {
  if (!state.track_grid.contains(k_stamp_cell)) {
    return;
  }
  const TrackCell& cell = state.track_grid.at(k_stamp_cell);
  // Only a cell holding an item with both values at 0 is warned about here; a free cell or one
  // with a nonzero value returns without a finding.
  if (is_free(cell) || cell.value_a != 0 || cell.value_b != 0) {
    return;
  }
  state.trace.diagnostics.push_back(Diagnostic{
      Severity::warning, item_place(state, k_stamp_cell), 0, Finding::cell_one_item,
      "cell 1 holds " + cell_item_note(state, k_stamp_cell) +
          "; the stamp writes the format marker and an integrity code over its value_a and "
          "value_b (both 0, so the build goes on); " +
          k_cell_one_places});
}

void order_diagnostics(BuildState& state) {
  Diagnostics& list = state.trace.diagnostics;
  // stable_sort keeps findings at the same source, line and column in the order they were added.
  // Sources other than the line and train sources share rank 2 and are ordered among themselves
  // only by line and column.
  std::stable_sort(list.begin(), list.end(), [](const Diagnostic& a, const Diagnostic& b) {
    const int ra = source_rank(a.place.source);
    const int rb = source_rank(b.place.source);
    if (ra != rb) {
      return ra < rb;
    }
    return a.place.line != b.place.line ? a.place.line < b.place.line : a.column < b.column;
  });
}

}  // namespace scenario
