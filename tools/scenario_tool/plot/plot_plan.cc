/*
 * Draws the plan of the line from the decoded profile. It samples track points over the range and
 * fits them into an equal-scale box. LabelPlacer then places station and board names around the
 * track, and a frame is grown around the track and the labels. The frame, axes, faint rest of the
 * line, mountain and slowdown stretches, track, signals, boards and stations are drawn in that
 * order. Layout is worked out with y from the track box's top. Once the frame's top is known, the
 * vertical offset `dy` moves everything down to just below the title.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "model/track_cell.h"
#include "readback/describe.h"
#include "scenario_tool/plot/label_placer.h"
#include "scenario_tool/plot/plot_parts.h"

namespace scenario::tool {
namespace {

constexpr double k_label_size = 10;
constexpr double k_plan_max_height = 640;
constexpr double k_margin = 14;  // around the track, for the markers
// At most this many location boards get a name in the plan; the rest are only marked.
constexpr std::size_t k_named_boards = 100;

struct Point {
  double x;
  double y;
};

/// The plan's points from metre `from` to `to` at a stride giving about 4000, and at `to`; only
/// metres with finite points.
std::vector<Point> track_points(const DecodedPlan& plan, std::int64_t from, std::int64_t to) {
  std::vector<Point> out;
  // The asked stretch is cut to the metres the profile covers; when nothing is left, no point
  // comes back.
  from = std::max<std::int64_t>(from, 0);
  to = std::min(to, plan.last_metre());
  // Example: 0 to 213950 m gives a stride of 53 m.
  const std::int64_t every = std::max<std::int64_t>(1, (to - from) / 4000);
  // The step never passes `to`, so the last metre is sampled; after `to`, m goes past it to end
  // the loop.
  for (std::int64_t m = from; m <= to; m = m == to ? to + 1 : std::min(m + every, to)) {
    // Metres where the profile gives no point or a non-finite one are skipped.
    if (const auto p = profile_point(plan, m);
        p && std::isfinite(p->first) && std::isfinite(p->second)) {
      out.push_back({p->first, p->second});
    }
  }
  return out;
}

std::string km_label(double metres, double step) {
  char buffer[32];
  // Whole kilometres when the step is 1000 m or more, one decimal otherwise.
  std::snprintf(buffer, sizeof buffer, step >= 1000 ? "%.0f" : "%.1f", metres / 1000.0);
  // A small negative value such as −0.2 m prints as "-0" and is shown as "0".
  return std::string(buffer) == "-0" ? "0" : buffer;
}

/// Plan metres to the picture: equal scale on both axes, the box of the points as large as the
/// room allows, a short stretch no larger than a kilometre across the room's height. Laid out
/// with y from the track box's top; `dy` moves it down to the frame once the labels are placed.
struct PlanScale {
  double scale = 1, ox = 0, min_x = 0, max_y = 0, track_w = 0, track_h = 0, dy = 0;
  double px(double x) const { return ox + (x - min_x) * scale; }
  // Flips y so north is up, since SVG y grows downward; k_margin keeps room for markers at the
  // box's top.
  double py(double y) const { return k_margin + (max_y - y) * scale; }
};

// The caller has to pass at least one point, since the first one seeds the bounds.
std::optional<PlanScale> fit(const std::vector<Point>& points) {
  double min_x = points.front().x, max_x = min_x;
  double min_y = points.front().y, max_y = min_y;
  for (const Point& p : points) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  const double span_x = max_x - min_x;
  const double span_y = max_y - min_y;
  if (!std::isfinite(span_x) || !std::isfinite(span_y)) {
    return std::nullopt;  // further apart than a double holds: no scale can draw them
  }
  const double room_w = k_plot_right - k_plot_left - 2 * k_margin;
  const double room_h = k_plan_max_height - 2 * k_margin;
  PlanScale s;
  // Takes the smallest of the width fit, the height fit and room_h / 1000, so a short stretch
  // spans at most a kilometre across the room's height. Example: a 20000 × 5000 m box gives
  // min(1022/20000, 612/5000, 0.612) = 0.0511. A zero span is treated as 1e-9 m and drops out of
  // the minimum.
  s.scale =
      std::min({room_w / std::max(span_x, 1e-9), room_h / std::max(span_y, 1e-9), room_h / 1000.0});
  if (!std::isfinite(s.scale) || s.scale <= 0) {
    s.scale = 1e-9;
  }
  s.track_w = span_x * s.scale + 2 * k_margin;
  s.track_h = span_y * s.scale + 2 * k_margin;
  // Centres the track box across the room; ox is the x of min_x, inside the box's left margin.
  s.ox = k_plot_left + (k_plot_right - k_plot_left - s.track_w) / 2 + k_margin;
  s.min_x = min_x;
  s.max_y = max_y;
  return s;
}

struct Mark {
  Point at;
  std::string name;
};

/// Axes in kilometres along the frame, at most a few dozen ticks whatever the numbers.
void draw_axes(Svg& svg, const PlanScale& s, const Box& frame) {
  // Turns the frame's edges back into plan metres by inverting px and py; the y edges take off dy
  // first.
  const double world_x0 = s.min_x + (frame.left - s.ox) / s.scale;
  const double world_x1 = s.min_x + (frame.right - s.ox) / s.scale;
  const double world_y1 = s.max_y - (frame.top - s.dy - k_margin) / s.scale;
  const double world_y0 = s.max_y - (frame.bottom - s.dy - k_margin) / s.scale;
  // One step for both axes, the larger of the two, so the ticks keep the plan's equal scale.
  const double step =
      std::max(tick_step(world_x1 - world_x0, 6), tick_step(world_y1 - world_y0, 5));
  // n caps each axis at 40 ticks, however small the step is against the span.
  for (double k = std::ceil(world_x0 / step), n = 0; k * step <= world_x1 && n < 40; ++k, ++n) {
    const double x = s.px(k * step);
    svg.line(x, frame.bottom, x, frame.bottom + 5, "axis");
    svg.text(x, frame.bottom + 17, km_label(k * step, step), 11, Anchor::middle, "tick");
  }
  for (double k = std::ceil(world_y0 / step), n = 0; k * step <= world_y1 && n < 40; ++k, ++n) {
    const double y = s.py(k * step) + s.dy;
    svg.line(frame.left - 5, y, frame.left, y, "axis");
    svg.text(frame.left - 8, y + 4, km_label(k * step, step), 11, Anchor::end, "tick");
  }
  svg.text((frame.left + frame.right) / 2, frame.bottom + 34, "x (km)", 11, Anchor::middle, "");
  svg.text(frame.left - 50, (frame.top + frame.bottom) / 2, "y (km)", 11, Anchor::middle, "", false,
           -90);
}

// Leaves a one-line reason in place of the plan and gives the y 40 px below the frame's top.
double no_plan(Svg& svg, double frame_top, const char* why) {
  svg.text(k_plot_left, frame_top + 20, why, 11, Anchor::start, "");
  return frame_top + 40;
}

}  // namespace

double draw_plan(Svg& svg, const LoadedScenario& s, const ScenarioFacts& d, const PlotRange& range,
                 double top) {
  svg.text(k_plot_left, top + 15,
           "Plan of the line (seen from above; north up, start at the origin)", 15, Anchor::start,
           "title", true);
  const double frame_top = top + 30;
  if (!s.profile) {
    return no_plan(svg, frame_top, "No profile file: the scenario was built without the plan.");
  }
  const DecodedPlan& plan = *s.profile;
  const auto points = track_points(plan, range.from_m, range.to_m);
  if (points.empty()) {
    return no_plan(svg, frame_top, "The profile holds no computed point in this stretch.");
  }
  std::optional<PlanScale> fitted = fit(points);
  if (!fitted) {
    return no_plan(svg, frame_top, "The plan's coordinates are too far apart to draw.");
  }
  PlanScale& f = *fitted;
  auto in_range = [&](std::int64_t m) { return m >= range.from_m && m <= range.to_m; };
  // Clamps the metre into the profile and gives picture coordinates before the dy shift, or
  // nothing where the profile has no finite point.
  auto at = [&](std::int64_t metre) -> std::optional<Point> {
    const auto p = profile_point(plan, std::clamp<std::int64_t>(metre, 0, plan.last_metre()));
    if (!p || !std::isfinite(p->first) || !std::isfinite(p->second)) {
      return std::nullopt;
    }
    return Point{f.px(p->first), f.py(p->second)};
  };

  // Labels may go across the room's width and 80 px above or below the track box, in unshifted
  // coordinates. The placer is given each sampled track segment.
  LabelPlacer placer(Box{k_plot_left + 2, -80, k_plot_right - 2, f.track_h + 80});
  for (std::size_t i = 1; i < points.size(); ++i) {
    placer.add_segment(f.px(points[i - 1].x), f.py(points[i - 1].y), f.px(points[i].x),
                       f.py(points[i].y));
  }
  std::vector<Mark> stations;
  std::vector<Mark> boards;
  for (const StationFact& st : d.stations) {
    // Each station in range with a point adds a 12 px obstacle, so no label is placed over its
    // circle.
    if (const auto p = in_range(st.position_m) ? at(st.position_m) : std::nullopt) {
      stations.push_back({*p, short_label(st.name)});
      placer.add_obstacle({p->x - 6, p->y - 6, p->x + 6, p->y + 6});
    }
  }
  // A table names at most 80 boards; a grid may hold a board in every cell, each naming a long
  // text: the first boards along the line are named, and every board is marked.
  std::vector<Point> unnamed_boards;
  for (const ItemFact& b : d.items) {
    if (b.kind != k_kind_location_board || !in_range(b.position_m)) {
      continue;
    }
    if (const auto p = at(b.position_m)) {
      if (boards.size() < k_named_boards) {
        // A board without a slot gets an empty name.
        boards.push_back({*p, short_label(b.slot ? d.text_of(*b.slot) : std::string())});
        placer.add_obstacle({p->x - 5, p->y - 5, p->x + 5, p->y + 5});
      } else {
        unnamed_boards.push_back(*p);
      }
    }
  }
  // Board labels come first, then station labels; the drawing below finds station i's label at
  // boards.size() + i.
  std::vector<PlacedLabel> labels;
  for (const Mark& b : boards) {
    labels.push_back(placer.place(b.name, k_label_size, b.at.x, b.at.y, 6));
  }
  for (const Mark& st : stations) {
    labels.push_back(placer.place(st.name, k_label_size, st.at.x, st.at.y, 6));
  }

  // The frame holds the track and every label, a few pixels apart, and no more.
  Box frame{f.ox - k_margin, 0, f.ox - k_margin + f.track_w, f.track_h};
  // The frame grows to hold each label's box with 6 px to spare.
  for (const PlacedLabel& l : labels) {
    frame.left = std::min(frame.left, l.box.left - 6);
    frame.right = std::max(frame.right, l.box.right + 6);
    frame.top = std::min(frame.top, l.box.top - 6);
    frame.bottom = std::max(frame.bottom, l.box.bottom + 6);
  }
  // The frame never reaches past the plot room, even when a label does.
  frame.left = std::max(frame.left, k_plot_left);
  frame.right = std::min(frame.right, k_plot_right);
  // Example: labels reaching up to −30 with frame_top 130 give dy 160; the frame's top then sits
  // at 130.
  f.dy = frame_top - frame.top;
  frame.top += f.dy;
  frame.bottom += f.dy;
  const double dy = f.dy;

  svg.rect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, "frame");
  draw_axes(svg, f, frame);
  auto polyline = [&](const std::vector<Point>& pts, const std::string& attributes) {
    svg.out << "<polyline " << attributes << " points=\"";
    for (const Point& p : pts) {
      svg.out << svg_number(f.px(p.x)) << ',' << svg_number(f.py(p.y) + dy) << ' ';
    }
    svg.out << "\"/>\n";
  };
  // A partial range shows the whole line faintly, clipped to the frame, so the stretch is seen in
  // its place.
  if (!range.whole) {
    // The rest of the line, faint, within the frame.
    svg.out << "<clipPath id=\"plan-frame\"><rect x=\"" << svg_number(frame.left) << "\" y=\""
            << svg_number(frame.top) << "\" width=\"" << svg_number(frame.right - frame.left)
            << "\" height=\"" << svg_number(frame.bottom - frame.top) << "\"/></clipPath>\n";
    // The faint line runs from the start to the line's end or the profile's last metre, whichever
    // comes first.
    polyline(track_points(plan, 0, std::min(d.line_length_m, plan.last_metre())),
             "class=\"track-faint\" clip-path=\"url(#plan-frame)\"");
  }
  // Stretches first, under the track: mountain spans and the slowdown.
  auto stretch = [&](std::int64_t from, std::int64_t to, const char* cls) {
    // Stretches are cut to the range; a stretch wholly outside it draws nothing.
    from = std::max(from, range.from_m);
    to = std::min(to, range.to_m);
    if (from > to) {
      return;
    }
    svg.out << "<polyline class=\"" << cls << "\" points=\"";
    // About 200 samples per stretch; metres with no point are left out of the polyline.
    const std::int64_t every = std::max<std::int64_t>(1, (to - from) / 200);
    for (std::int64_t m = from; m <= to; m += every) {
      if (const auto p = at(m)) {
        svg.out << svg_number(p->x) << ',' << svg_number(p->y + dy) << ' ';
      }
    }
    svg.out << "\"/>\n";
  };
  for (const MountainFact& r : d.mountains) {
    // Mountain cells are 50 m long, so a span ends where the cell after its last one starts.
    stretch(r.first_cell * 50, (r.last_cell + 1) * 50, "plan-mountain");
  }
  for (const SlowdownFact& sd : d.slowdowns) {
    // A slowdown is drawn at least 50 m long, so a very short one still shows.
    stretch(sd.start_m, std::max(sd.end_m, sd.start_m + 50), "plan-slowdown");
  }
  // The track goes over the stretches and under the signals, boards and stations drawn after it.
  polyline(points, "class=\"track\"");
  for (const SignalFact& signal : d.signals) {
    if (const auto p = in_range(signal.position_m) ? at(signal.position_m) : std::nullopt) {
      svg.circle(p->x, p->y + dy, 2.5, "plan-signal");
    }
  }
  auto draw_label = [&](const PlacedLabel& l, const char* cls) {
    if (l.leader) {
      svg.line(l.leader->x1, l.leader->y1 + dy, l.leader->x2, l.leader->y2 + dy, "leader");
    }
    svg.text(l.x, l.y + dy, l.text, k_label_size, Anchor::start, cls);
  };
  // Named boards use labels[i] in the order they were placed; boards past the cap get only their
  // square.
  for (std::size_t i = 0; i < boards.size(); ++i) {
    svg.rect(boards[i].at.x - 4, boards[i].at.y + dy - 4, 8, 8, "plan-board");
    draw_label(labels[i], "board-label");
  }
  for (const Point& p : unnamed_boards) {
    svg.rect(p.x - 4, p.y + dy - 4, 8, 8, "plan-board");
  }
  for (std::size_t i = 0; i < stations.size(); ++i) {
    svg.circle(stations[i].at.x, stations[i].at.y + dy, 4.5, "plan-station");
    draw_label(labels[boards.size() + i], "station-label");
  }
  // Leaves 44 px below the frame for the x-axis ticks and the "x (km)" caption at +34.
  return frame.bottom + 44;
}

}  // namespace scenario::tool
