#include <algorithm>
#include <cmath>
#include <limits>

#include "model/track_cell.h"
#include "scenario_tool/plot/label_placer.h"
#include "scenario_tool/plot/plot_parts.h"

namespace scenario::tool {
namespace {

constexpr double k_label_size = 10;
constexpr double k_plan_max_height = 640;
constexpr double k_margin = 14;  // around the track, for the markers
constexpr std::size_t k_named_boards = 100;

struct Point {
  double x;
  double y;
};

/// The plan's points at every `every`-th metre up to `last`, and at `last`; only computed ones.
std::vector<std::pair<std::int64_t, Point>> track_points(const DecodedPlan& plan,
                                                         std::int64_t last) {
  std::vector<std::pair<std::int64_t, Point>> out;
  const std::int64_t every = std::max<std::int64_t>(1, last / 4000);
  for (std::int64_t m = 0; m <= last; m = m == last ? last + 1 : std::min(m + every, last)) {
    if (const auto p = profile_point(plan, m);
        p && std::isfinite(p->first) && std::isfinite(p->second)) {
      out.push_back({m, {p->first, p->second}});
    }
  }
  return out;
}

std::string km_label(double metres, double step) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, step >= 1000 ? "%.0f" : "%.1f", metres / 1000.0);
  return std::string(buffer) == "-0" ? "0" : buffer;
}

}  // namespace

double draw_plan(Svg& svg, const LoadedScenario& s, const ScenarioFacts& d, double top) {
  svg.text(k_plot_left, top + 15,
           "Plan of the line (seen from above; north up, start at the origin)", 15, Anchor::start,
           "title", true);
  const double frame_top = top + 30;
  if (!s.profile) {
    svg.text(k_plot_left, frame_top + 20,
             "No profile file: the scenario was built without the plan.", 11, Anchor::start, "");
    return frame_top + 40;
  }
  const DecodedPlan& plan = *s.profile;
  const std::int64_t last = std::min<std::int64_t>(d.line_length_m, plan.last_metre());
  const auto points = track_points(plan, last);
  if (points.empty()) {
    svg.text(k_plot_left, frame_top + 20, "The profile holds no computed point.", 11, Anchor::start,
             "");
    return frame_top + 40;
  }
  double min_x = points.front().second.x, max_x = min_x;
  double min_y = points.front().second.y, max_y = min_y;
  for (const auto& [m, p] : points) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  // Equal scale on both axes; the plan as large as its room allows, a short one no larger than a
  // kilometre across the room's height.
  const double span_x = max_x - min_x;
  const double span_y = max_y - min_y;
  if (!std::isfinite(span_x) || !std::isfinite(span_y)) {
    // Coordinates further apart than a double holds: no scale can draw them.
    svg.text(k_plot_left, frame_top + 20, "The plan's coordinates are too far apart to draw.", 11,
             Anchor::start, "");
    return frame_top + 40;
  }
  const double room_w = k_plot_right - k_plot_left - 2 * k_margin;
  const double room_h = k_plan_max_height - 2 * k_margin;
  double scale =
      std::min({room_w / std::max(span_x, 1e-9), room_h / std::max(span_y, 1e-9), room_h / 1000.0});
  if (!std::isfinite(scale) || scale <= 0) {
    scale = 1e-9;
  }
  const double track_w = span_x * scale + 2 * k_margin;
  const double track_h = span_y * scale + 2 * k_margin;
  const double ox = k_plot_left + (k_plot_right - k_plot_left - track_w) / 2 + k_margin;
  // Laid out with y from the track box's top; moved down to the frame once the labels are placed.
  auto px = [&](double x) { return ox + (x - min_x) * scale; };
  auto py = [&](double y) { return k_margin + (max_y - y) * scale; };
  auto at = [&](std::int64_t metre) -> std::optional<Point> {
    const auto p = profile_point(plan, std::clamp<std::int64_t>(metre, 0, plan.last_metre()));
    if (!p || !std::isfinite(p->first) || !std::isfinite(p->second)) {
      return std::nullopt;
    }
    return Point{px(p->first), py(p->second)};
  };

  LabelPlacer placer(Box{k_plot_left + 2, -80, k_plot_right - 2, track_h + 80});
  for (std::size_t i = 1; i < points.size(); ++i) {
    placer.add_segment(px(points[i - 1].second.x), py(points[i - 1].second.y),
                       px(points[i].second.x), py(points[i].second.y));
  }
  struct Mark {
    Point at;
    std::string name;
  };
  std::vector<Mark> stations;
  std::vector<Mark> boards;
  for (const StationFact& st : d.stations) {
    if (const auto p = at(st.position_m)) {
      stations.push_back({*p, short_label(st.name)});
      placer.add_obstacle({p->x - 6, p->y - 6, p->x + 6, p->y + 6});
    }
  }
  // A table names at most 80 boards; a grid may hold a board in every cell, each naming a long
  // text: the first boards along the line are named, and every board is marked.
  std::vector<Point> unnamed_boards;
  for (const ItemFact& b : d.items) {
    if (b.kind != k_kind_location_board) {
      continue;
    }
    if (const auto p = at(b.position_m)) {
      if (boards.size() < k_named_boards) {
        boards.push_back({*p, short_label(b.slot ? d.text_of(*b.slot) : std::string())});
        placer.add_obstacle({p->x - 5, p->y - 5, p->x + 5, p->y + 5});
      } else {
        unnamed_boards.push_back(*p);
      }
    }
  }
  std::vector<PlacedLabel> board_labels;
  for (const Mark& b : boards) {
    board_labels.push_back(placer.place(b.name, k_label_size, b.at.x, b.at.y, 6));
  }
  std::vector<PlacedLabel> station_labels;
  for (const Mark& st : stations) {
    station_labels.push_back(placer.place(st.name, k_label_size, st.at.x, st.at.y, 6));
  }

  // The frame holds the track and every label, a few pixels apart, and no more.
  Box frame{ox - k_margin, 0, ox - k_margin + track_w, track_h};
  for (const auto* labels : {&board_labels, &station_labels}) {
    for (const PlacedLabel& l : *labels) {
      frame.left = std::min(frame.left, l.box.left - 6);
      frame.right = std::max(frame.right, l.box.right + 6);
      frame.top = std::min(frame.top, l.box.top - 6);
      frame.bottom = std::max(frame.bottom, l.box.bottom + 6);
    }
  }
  frame.left = std::max(frame.left, k_plot_left);
  frame.right = std::min(frame.right, k_plot_right);
  const double dy = frame_top - frame.top;
  frame.top += dy;
  frame.bottom += dy;

  svg.rect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, "frame");
  // Axes in kilometres along the frame, at most a few dozen ticks whatever the numbers.
  const double world_x0 = min_x + (frame.left - ox) / scale;
  const double world_x1 = min_x + (frame.right - ox) / scale;
  const double world_y1 = max_y - (frame.top - dy - k_margin) / scale;
  const double world_y0 = max_y - (frame.bottom - dy - k_margin) / scale;
  const double step_x = tick_step(world_x1 - world_x0, 6);
  const double step_y = tick_step(world_y1 - world_y0, 5);
  const double step = std::max(step_x, step_y);
  for (double k = std::ceil(world_x0 / step), n = 0; k * step <= world_x1 && n < 40; ++k, ++n) {
    const double x = px(k * step);
    svg.line(x, frame.bottom, x, frame.bottom + 5, "axis");
    svg.text(x, frame.bottom + 17, km_label(k * step, step), 11, Anchor::middle, "tick");
  }
  for (double k = std::ceil(world_y0 / step), n = 0; k * step <= world_y1 && n < 40; ++k, ++n) {
    const double y = py(k * step) + dy;
    svg.line(frame.left - 5, y, frame.left, y, "axis");
    svg.text(frame.left - 8, y + 4, km_label(k * step, step), 11, Anchor::end, "tick");
  }
  svg.text((frame.left + frame.right) / 2, frame.bottom + 34, "x (km)", 11, Anchor::middle, "");
  svg.text(frame.left - 50, (frame.top + frame.bottom) / 2, "y (km)", 11, Anchor::middle, "", false,
           -90);

  // Stretches first, under the track: mountain spans and the slowdown.
  auto stretch = [&](std::int64_t from, std::int64_t to, const char* cls) {
    svg.out << "<polyline class=\"" << cls << "\" points=\"";
    const std::int64_t every = std::max<std::int64_t>(1, (to - from) / 200);
    for (std::int64_t m = from; m <= to; m += every) {
      if (const auto p = at(m)) {
        svg.out << svg_number(p->x) << ',' << svg_number(p->y + dy) << ' ';
      }
    }
    svg.out << "\"/>\n";
  };
  for (const MountainFact& r : d.mountains) {
    stretch(r.first_cell * 50, (r.last_cell + 1) * 50, "plan-mountain");
  }
  for (const SlowdownFact& sd : d.slowdowns) {
    stretch(sd.start_m, std::max(sd.end_m, sd.start_m + 50), "plan-slowdown");
  }
  svg.out << "<polyline class=\"track\" points=\"";
  for (const auto& [m, p] : points) {
    svg.out << svg_number(px(p.x)) << ',' << svg_number(py(p.y) + dy) << ' ';
  }
  svg.out << "\"/>\n";
  for (const SignalFact& signal : d.signals) {
    if (const auto p = at(signal.position_m)) {
      svg.circle(p->x, p->y + dy, 2.5, "plan-signal");
    }
  }
  auto draw_label = [&](const PlacedLabel& l, const char* cls) {
    if (l.leader) {
      svg.line(l.leader->x1, l.leader->y1 + dy, l.leader->x2, l.leader->y2 + dy, "leader");
    }
    svg.text(l.x, l.y + dy, l.text, k_label_size, Anchor::start, cls);
  };
  for (std::size_t i = 0; i < boards.size(); ++i) {
    svg.rect(boards[i].at.x - 4, boards[i].at.y + dy - 4, 8, 8, "plan-board");
    draw_label(board_labels[i], "board-label");
  }
  for (const Point& p : unnamed_boards) {
    svg.rect(p.x - 4, p.y + dy - 4, 8, 8, "plan-board");
  }
  for (std::size_t i = 0; i < stations.size(); ++i) {
    svg.circle(stations[i].at.x, stations[i].at.y + dy, 4.5, "plan-station");
    draw_label(station_labels[i], "station-label");
  }
  return frame.bottom + 44;
}

}  // namespace scenario::tool
