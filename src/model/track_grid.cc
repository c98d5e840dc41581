/*
 * Keeps the line's cells in a vector that counts as present only after create. Every indexed
 * access through at goes through check, which throws ModelError when there is no grid or the index
 * lies outside 0 .. upper; contains answers the same question without throwing.
 */
#include "model/track_grid.h"

#include <string>

#include "model/model_error.h"

namespace scenario {

void TrackGrid::create(std::int64_t upper) {
  if (upper < 0) {
    throw ModelError("grid upper index " + std::to_string(upper) + " is negative");
  }
  cells_.assign(static_cast<std::size_t>(upper) + 1, TrackCell{});
  exists_ = true;
}

void TrackGrid::clear() {
  cells_.clear();
  // shrink_to_fit also releases the storage, not only the elements.
  cells_.shrink_to_fit();
  exists_ = false;
}

std::int32_t TrackGrid::upper() const {
  if (!exists_) {
    throw ModelError("the grid does not exist (no line length was read)");
  }
  // A grid made by create always has at least one cell, so the result is at least 0.
  return static_cast<std::int32_t>(cells_.size()) - 1;
}

void TrackGrid::check(std::int64_t index) const {
  if (!exists_) {
    throw ModelError("the grid does not exist (no line length was read)");
  }
  if (!contains(index)) {
    throw ModelError("cell " + std::to_string(index) + " lies outside the grid 0.." +
                     std::to_string(cells_.size() - 1));
  }
}

TrackCell& TrackGrid::at(std::int64_t index) {
  check(index);
  return cells_[static_cast<std::size_t>(index)];
}

const TrackCell& TrackGrid::at(std::int64_t index) const {
  check(index);
  return cells_[static_cast<std::size_t>(index)];
}

}  // namespace scenario
