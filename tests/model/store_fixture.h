#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/build_state.h"
#include "model/store_operations.h"

namespace scenario {

/// A build state with a grid of cells 0 .. upper, read from the train source's line 40.
class StoreTest : public ::testing::Test {
 protected:
  void make_grid(std::int64_t upper) {
    create_grid(state, upper);
    state.trace.current = SourcePlace{SourceKind::train_source, 40};
  }
  void SetUp() override { make_grid(600); }

  TrackCell& cell(std::int64_t i) { return state.track_grid.at(i); }

  /// Stores a signal with the values of the record "7600, 2, 4, 1, 0, 0, 1, 3, 1, 0, 0" at
  /// another position.
  void signal_at(std::int32_t posizione, std::int32_t tempo = 0) {
    memo_segnale(state, posizione, 2, 4, 1, 0, 0, 1, 3, 1, 0, tempo);
  }
  void board_at(std::int32_t posizione) {
    memo_indicatori_v_max(state, posizione, 140, 160, 170, 0, 140, 160, 170, 0);
  }

  /// Cells whose kind is `kind`, in index order.
  std::vector<std::int64_t> cells_of_kind(std::uint8_t kind) const {
    std::vector<std::int64_t> found;
    const auto cells = state.track_grid.cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].kind == kind) {
        found.push_back(static_cast<std::int64_t>(i));
      }
    }
    return found;
  }

  BuildState state;
};

}  // namespace scenario
