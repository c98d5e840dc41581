#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readback/describe.h"
#include "readback/load.h"

namespace scenario::tool {

/// A named place along the line: a station (at its position) or a location board.
struct NamedPoint {
  std::int64_t position_m = 0;
  std::string name;
};

struct Slowdown {
  std::int64_t start_m = 0;
  std::int64_t end_m = 0;
  std::int64_t speed_kmh = 0;
};

/// A marker point: a speed marker with its value, or a marker without value (value 0).
struct Marker {
  std::int64_t position_m = 0;
  std::int64_t speed_kmh = 0;
};

/// A kilometric progressive entry: position s along the line reads as chainage c.
struct Chainage {
  std::int64_t start_m = 0;
  std::int64_t chainage_m = 0;
};

/// What the picture shows, gathered from the three files.
struct PlotData {
  std::int64_t length_m = 0;
  std::vector<NamedPoint> stations;
  std::vector<std::int64_t> signals;
  std::vector<NamedPoint> boards;
  std::vector<std::int64_t> speed_boards;
  std::vector<std::int64_t> warning_boards;
  std::vector<Marker> markers;
  std::vector<Slowdown> slowdowns;
  std::vector<Run> speed;          // km/h, only over the line
  std::vector<Run> gradient;       // per mille
  std::vector<Run> mountains;      // terrain type, cells with none left out
  std::vector<Chainage> chainage;  // by rising start; empty when every entry is 0
};

PlotData gather_plot_data(const LoadedScenario& scenario);

/// The line's kilometre at `position_m`: c + (p - s) by the entry with the greatest s not above
/// p, in metres. Nothing without entries, or before the first.
std::optional<std::int64_t> line_chainage(const std::vector<Chainage>& entries,
                                          std::int64_t position_m);

}  // namespace scenario::tool
