#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/track_cell.h"

namespace scenario {

/// The line cut into 50-metre cells 0 .. U. Until the line length is read there is no grid.
class TrackGrid {
 public:
  bool exists() const { return exists_; }

  /// Creates the grid afresh with cells 0 .. `upper`, every member 0. Throws ModelError when
  /// `upper` is negative.
  void create(std::int64_t upper);

  /// Drops the grid: it no longer exists.
  void clear();

  /// The highest cell index U. Throws ModelError when there is no grid.
  std::int32_t upper() const;

  /// True when the grid exists and `index` is one of its cells.
  bool contains(std::int64_t index) const {
    return exists_ && index >= 0 && index < static_cast<std::int64_t>(cells_.size());
  }

  /// The cell `index`. Throws ModelError when there is no grid or the index lies outside it.
  TrackCell& at(std::int64_t index);
  const TrackCell& at(std::int64_t index) const;

  std::span<TrackCell> cells() { return cells_; }
  std::span<const TrackCell> cells() const { return cells_; }

 private:
  void check(std::int64_t index) const;

  bool exists_ = false;
  std::vector<TrackCell> cells_;
};

}  // namespace scenario
