#pragma once

// The pieces of `recover_sources`, one per source, and the arithmetic they share.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario_tool/decompile/recovered_sources.h"

namespace scenario::tool {

/// Division and remainder rounding towards minus infinity: -5 is -1 x 10 + 5.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0 && (a % b < 0) != (b < 0)) ? 1 : 0);
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
  return a - floor_div(a, b) * b;
}

/// Cells are 50 m long.
inline constexpr std::int64_t k_cell_metres = 50;

/// The stretches of one member over the cells that hold stretch values (0 to U - 3), as records
/// at each change; the reader starts from `start` (stored), so a first stretch of that value needs
/// no record.
template <typename Member>
std::vector<StretchPoint> stretch_points(const TrackGrid& grid, Member member, std::int64_t start,
                                         std::int64_t (*value_of)(std::int64_t stored)) {
  std::vector<StretchPoint> points;
  const std::int64_t valued = std::max<std::int64_t>(grid.upper() - 2, 0);
  std::int64_t current = start;
  for (std::int64_t i = 0; i < valued; ++i) {
    const std::int64_t stored = member(grid.at(i));
    if (stored == current) {
      if (!points.empty()) {
        points.back().last_cell = i;
      }
      continue;
    }
    points.push_back({i * k_cell_metres, value_of(stored), i, i});
    current = stored;
  }
  return points;
}

/// Why a text (a station's name, a board's text) cannot stand in a source as it is, or "": the
/// reader ends a text at a comma or a line end and drops blanks around it.
std::string text_problem(const std::string& text);

/// The values cell 1 holds for an item: its format marker and integrity code stand where the
/// item's first two values were (the stamp needs them to be 0, and writes over them).
TrackCell item_values(const TrackGrid& grid, std::int64_t cell);

/// The line source's records: general section, curves from the plan, gradients, mountain spans,
/// speed-indicator and location boards.
void recover_line(const TrackGrid& grid, const ScenarioTable& table, const PlanAccess& plan,
                  RecoveredSources& out);

/// The train source's records: general values, speed limits, adhesion, stations, slowdowns,
/// signals and the marker points no automatic pass places.
void recover_train(const TrackGrid& grid, const ScenarioTable& table, RecoveredSources& out);

}  // namespace scenario::tool
