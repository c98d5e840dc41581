/*
 * Gathers what the picture shows from a loaded scenario. Stations and chainage entries come from
 * the table's slots and items from the grid's items, with each slowdown start paired with the next
 * end. The speed, gradient and terrain runs are cut at the line's last cell. line_chainage then
 * turns a position into the line's kilometre using the sorted chainage entries.
 */
#include "scenario_tool/plot/plot_data.h"

#include <algorithm>

#include "model/track_cell.h"

namespace scenario::tool {
namespace {

// Expects runs in rising cell order: it stops at the first run starting past last_cell and
// shortens the one straddling it. Example: last_cell 10 with runs 0–5, 6–12 and 13–20 gives 0–5
// and 6–10.
std::vector<Run> clipped(const std::vector<Run>& runs, std::int64_t last_cell) {
  std::vector<Run> out;
  for (Run r : runs) {
    if (r.first_cell > last_cell)
      break;
    r.last_cell = std::min(r.last_cell, last_cell);
    out.push_back(r);
  }
  return out;
}

}  // namespace

PlotData gather_plot_data(const LoadedScenario& s) {
  PlotData d;
  // The line's length in metres is read from the general slot's second number.
  d.length_m = s.table[k_general_slot].num_2;
  for (const SlotView& v : table_view(s.table)) {
    const ScenarioEntry& e = s.table[static_cast<std::size_t>(v.slot)];
    if (v.role == SlotRole::station) {
      d.stations.push_back({e.num_3, v.text});
    } else if (v.role == SlotRole::progressive_entry && (e.num_1 != 0 || e.num_2 != 0)) {
      // An entry left at 0, 0 is one the line source did not use.
      d.chainage.push_back({e.num_1, e.num_2});
    }
  }
  // Sorted by start so that line_chainage's last match is the entry with the greatest start.
  std::sort(d.chainage.begin(), d.chainage.end(),
            [](const Chainage& a, const Chainage& b) { return a.start_m < b.start_m; });
  // Only one slowdown is open at a time: a second start before an end replaces the first, and an
  // end with no open start is ignored.
  bool slowdown_open = false;
  Slowdown open{};
  for (const GridItem& item : grid_items(s.grid, &s.table)) {
    const TrackCell& cell = s.grid.cells()[static_cast<std::size_t>(item.cell)];
    switch (item.kind) {
      case k_kind_signal:
        d.signals.push_back(item.position_m);
        break;
      case k_kind_location_board:
        d.boards.push_back({item.position_m, item.text});
        break;
      case k_kind_speed_board:
        d.speed_boards.push_back(item.position_m);
        break;
      case k_kind_warning_board:
        d.warning_boards.push_back(item.position_m);
        break;
      case k_kind_speed_marker:
        d.markers.push_back({item.position_m, cell.value_a});
        break;
      case k_kind_marker_no_value:
        d.markers.push_back({item.position_m, 0});
        break;
      case k_kind_slowdown_start:
        slowdown_open = true;
        open = {item.position_m, item.position_m, cell.value_a};
        break;
      case k_kind_slowdown_end:
        if (slowdown_open) {
          open.end_m = item.position_m;
          d.slowdowns.push_back(open);
          slowdown_open = false;
        }
        break;
      default:
        break;
    }
  }
  // The stretch values hold up to cell U - 3; the chart ends with the line.
  const auto upper = static_cast<std::int64_t>(s.grid.cells().size()) - 1;
  // The last cell is the line's length in 50 m cells, kept between 0 and three below the grid's
  // last cell. Example: 10000 m gives 200, or 146 when the grid has 150 cells.
  const std::int64_t last =
      std::clamp<std::int64_t>(d.length_m / 50, 0, std::max<std::int64_t>(upper - 3, 0));
  for (const Stretch& st : grid_stretches(s.grid)) {
    if (st.name == "speed_limit")
      d.speed = clipped(st.runs, last);
    if (st.name == "gradient")
      d.gradient = clipped(st.runs, last);
    if (st.name == "terrain")
      d.mountains = clipped(st.runs, last);
  }
  return d;
}

std::optional<std::int64_t> line_chainage(const std::vector<Chainage>& entries,
                                          std::int64_t position_m) {
  std::optional<std::int64_t> out;
  for (const Chainage& e : entries) {
    if (e.start_m <= position_m) {
      out = e.chainage_m + (position_m - e.start_m);
    }
  }
  return out;
}

}  // namespace scenario::tool
