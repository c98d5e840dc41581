/*
 * Holds helpers used across the plot and the legend. tick_step picks round tick spacings, and
 * item_positions lists the items of one kind in range. draw_legend builds a fixed list of entries,
 * each with a text, a symbol drawer and whether anything of its kind lies in the range. Speed
 * limit and gradient are always listed, and the plan track only when a plan is drawn. The shown
 * entries are laid out left to right and wrap onto new rows at the plot room's right edge.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "model/track_cell.h"
#include "scenario_tool/plot/plot_parts.h"

namespace scenario::tool {

double tick_step(double span, int count) {
  if (!std::isfinite(span) || span <= 0 || count <= 0) {
    return 1;
  }
  // Example: span 7300 with count 6 gives raw 1216.7 and power 1000. That is above 1 × 1000 but
  // within 2 × 1000, so the step is 2000.
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double f : {1.0, 2.0, 5.0}) {
    if (raw <= f * power) {
      return f * power;
    }
  }
  // Reached when raw lies above 5 × power, e.g. raw 7 gives 10.
  return 10 * power;
}

std::vector<std::int64_t> item_positions(const ScenarioFacts& facts, std::uint8_t kind,
                                         const PlotRange& range) {
  std::vector<std::int64_t> out;
  for (const ItemFact& item : facts.items) {
    // Both ends of the range count as inside; positions come out in the order of facts.items.
    if (item.kind == kind && item.position_m >= range.from_m && item.position_m <= range.to_m) {
      out.push_back(item.position_m);
    }
  }
  return out;
}

double draw_legend(Svg& svg, const ScenarioFacts& d, const RunningTimes& times,
                   const PlotRange& range, bool with_plan, double top) {
  struct Entry {
    bool shown;
    const char* text;
    std::function<void(double x, double y)> symbol;
  };
  // A legend line is an 18 px horizontal stroke starting at x.
  auto line = [&](const char* cls) {
    return [&svg, cls](double x, double y) { svg.line(x, y, x + 18, y, cls); };
  };
  // The points text is read as up to four x,y pairs around (0, 0), so a triangle gives three
  // points and a diamond four. Each point is moved to the symbol's centre at x + 9.
  auto shape = [&](const char* points, const char* cls) {
    return [&svg, points, cls](double x, double y) {
      std::string moved;
      // Points of a symbol drawn around (0, 0), moved to (x + 9, y).
      double values[8] = {};
      int n = std::sscanf(points, "%lf,%lf %lf,%lf %lf,%lf %lf,%lf", &values[0], &values[1],
                          &values[2], &values[3], &values[4], &values[5], &values[6], &values[7]);
      for (int i = 0; i + 1 < n; i += 2) {
        moved += svg_number(x + 9 + values[i]) + ',' + svg_number(y + values[i + 1]) + ' ';
      }
      svg.polygon(moved, cls);
    };
  };
  auto any = [&](std::uint8_t kind) { return !item_positions(d, kind, range).empty(); };
  // True when the closed span [from, to] touches the range at all. Example: a span 900–1100
  // touches a range 1000–2000.
  auto within = [&](std::int64_t from, std::int64_t to) {
    return to >= range.from_m && from <= range.to_m;
  };
  const bool slowdowns = std::any_of(d.slowdowns.begin(), d.slowdowns.end(),
                                     [&](const auto& s) { return within(s.start_m, s.end_m); });
  // Mountain spans are in 50 m cells and end where the cell after the last one begins.
  const bool mountains = std::any_of(d.mountains.begin(), d.mountains.end(), [&](const auto& m) {
    return within(m.first_cell * 50, (m.last_cell + 1) * 50);
  });
  auto curves = [&](bool right) {
    return std::any_of(d.curves.begin(), d.curves.end(), [&](const CurveFact& c) {
      return c.right == right && within(c.start_m, c.end_m);
    });
  };
  const bool speed_markers = any(k_kind_speed_marker);
  const bool plain_markers = any(k_kind_marker_no_value);
  // Entries are drawn in this order. The estimate entry shows only when a section with a computed
  // speed curve overlaps the range.
  const Entry entries[] = {
      {with_plan, "track (plan)", line("track legend")},
      {true, "speed limit", line("speed legend")},
      {std::any_of(times.sections.begin(), times.sections.end(),
                   [&](const RunningSection& s) {
                     return !s.curve.empty() && within(s.from->position_m, s.to->position_m);
                   }),
       "running-time estimate (the train model's speed; its time and the timetable's)",
       line("estimate legend")},
      {true, "gradient", line("gradient legend")},
      {std::any_of(d.stations.begin(), d.stations.end(),
                   [&](const auto& st) { return within(st.position_m, st.position_m); }),
       "station (name and time)",
       [&](double x, double y) { svg.circle(x + 9, y, 4.5, "plan-station legend"); }},
      {std::any_of(d.signals.begin(), d.signals.end(),
                   [&](const auto& sg) { return within(sg.position_m, sg.position_m); }),
       "signal",
       [&](double x, double y) { svg.line(x + 9, y - 4, x + 9, y + 4, "chart-signal legend"); }},
      {any(k_kind_location_board), "location board",
       [&](double x, double y) { svg.rect(x + 5.5, y - 3.5, 7, 7, "chart-board legend"); }},
      {any(k_kind_speed_board), "speed-indicator board",
       shape("-4,4 4,4 0,-4", "chart-speed-board legend")},
      {speed_markers, "speed marker (the author's or the automatic pass's)",
       shape("-4,0 0,-4 4,0 0,4", "chart-speed-marker legend")},
      {plain_markers, "marker without value", shape("-4,0 0,-4 4,0 0,4", "chart-marker legend")},
      {slowdowns, "slowdown",
       [&](double x, double y) { svg.rect(x + 3, y - 5, 12, 10, "chart-slowdown legend"); }},
      {any(k_kind_warning_board), "slowdown warning board",
       shape("-4,4 4,4 0,-4", "chart-warning-board legend")},
      {mountains, "mountain span",
       [&](double x, double y) { svg.rect(x, y - 3.5, 18, 7, "chart-mountain legend"); }},
      {curves(true), "right-hand curve (height by class, R: radius in m)",
       [&](double x, double y) { svg.rect(x + 3, y - 6, 12, 6, "chart-curve-right legend"); }},
      {curves(false), "left-hand curve",
       [&](double x, double y) { svg.rect(x + 3, y, 12, 6, "chart-curve-left legend"); }},
      {range.to_m > d.run_off_from_m, "run-off beyond the line's end",
       [&](double x, double y) { svg.rect(x, y - 5, 18, 10, "run-off legend"); }},
  };
  svg.text(k_plot_left, top + 12, "Legend", 11, Anchor::start, "", true);
  // Entries start 60 px right of the room's left edge, leaving room for the "Legend" heading.
  double x = k_plot_left + 60;
  double y = top + 8;
  for (const Entry& e : entries) {
    if (!e.shown) {
      continue;
    }
    // An entry takes 24 px for its symbol and the gap before its text, then the text, then 18 px
    // before the next entry.
    const double w = 24 + text_width(e.text, 10) + 18;
    // An entry that would pass the room's right edge starts a new row 18 px lower.
    if (x + w > k_plot_right) {
      x = k_plot_left + 60;
      y += 18;
    }
    e.symbol(x, y);
    svg.text(x + 24, y + 3.5, e.text, 10, Anchor::start, "legend");
    x += w;
  }
  // Gives 20 px below the middle of the last row.
  return y + 20;
}

}  // namespace scenario::tool
