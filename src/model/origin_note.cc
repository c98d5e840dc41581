/*
 * Turns a source kind and a grid cell into the English phrases that findings use. source_name maps
 * each SourceKind to a noun phrase. cell_item_note builds on it: it reads the cell's kind from the
 * grid and the record that placed it from trace.cell_origin, which is indexed by cell.
 */
#include "model/origin_note.h"

#include "model/track_cell.h"

namespace scenario {

std::string source_name(SourceKind source) {
  switch (source) {
    case SourceKind::line_source:
      return "the line source";
    case SourceKind::train_source:
      return "the train source";
    case SourceKind::marker_pass:
      return "the automatic marker pass";
    case SourceKind::stamping:
      return "the stamping step";
    case SourceKind::train_card:
      return "the train card";
    case SourceKind::slowdown_order:
      return "the slowdown order";
    case SourceKind::notes:
      return "the notes";
    // none falls out of the switch to the same phrase as an unknown value.
    case SourceKind::none:
      break;
  }
  return "an unknown source";
}

std::string cell_item_note(const BuildState& state, std::int64_t index) {
  // An index outside the grid returns before the grid is read.
  if (!state.track_grid.contains(index)) {
    return "nothing";
  }
  const std::uint8_t kind = state.track_grid.at(index).kind;
  std::string note = std::string("a ") + kind_name(kind);
  const auto i = static_cast<std::size_t>(index);
  // Empty cells, and cells past the end of cell_origin, get only their kind name.
  if (kind == k_kind_empty || i >= state.trace.cell_origin.size()) {
    return note;
  }
  const SourcePlace& origin = state.trace.cell_origin[i];
  if (origin.source == SourceKind::marker_pass) {
    // An automatic marker remembers the line of the signal or slowdown it was placed for.
    note = "an automatic speed marker";
    if (origin.line > 0) {
      note += " placed for line " + std::to_string(origin.line) + " of the train source";
    }
  } else if (origin.source != SourceKind::none && origin.line > 0) {
    note += " from line " + std::to_string(origin.line) + " of " + source_name(origin.source);
  }
  return note;
}

}  // namespace scenario
