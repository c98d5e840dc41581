/*
 * LabelPlacer keeps the track as segments, obstacle boxes, and every label and leader it has
 * already placed. Segments and obstacles must be added before `place`, since each call checks only
 * what exists at that moment. `place` tries candidate boxes ring by ring around the point, and
 * within each ring in 16 directions. `hits` rejects any box that leaves the area or meets
 * something already recorded. The first accepted box, and its leader if it has one, is recorded,
 * so later labels steer around it and the order of calls shapes the result.
 */
#include "scenario_tool/plot/label_placer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scenario::tool {
namespace {

/// Liang-Barsky clipping: does any part of the segment lie inside the box?
bool clip(double x1, double y1, double x2, double y2, const Box& b) {
  // [t0, t1] is the part of the segment still inside the box, as a fraction of its length; it
  // starts as the whole segment.
  double t0 = 0;
  double t1 = 1;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // Entries 0 to 3 belong to the left, right, top and bottom edges; a negative q means the start
  // point lies outside that edge.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so either it lies wholly outside or the edge does
    // not cut it.
    if (p[i] == 0) {
      if (q[i] < 0) {
        return false;
      }
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p enters across the edge and raises t0; a positive p leaves and lowers t1. Take
    // (0,0)-(10,0) against left 4 and right 6: t0 = 0.4 and t1 = 0.6, so part of it is inside.
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) {
      return false;
    }
  }
  return true;
}

// Positive or negative according to which side of the line a→b the point c lies on; zero when c is
// on that line.
double cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

/// Do the two segments cross (touching ends aside)?
bool segments_cross(const Segment& a, const Segment& b) {
  const double d1 = cross(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1);
  const double d2 = cross(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
  const double d3 = cross(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1);
  const double d4 = cross(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
  // Strict signs leave out collinear segments and segments that only touch, where a product is
  // zero.
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

/// The point of `box` nearest to (x, y).
std::pair<double, double> nearest_on(const Box& box, double x, double y) {
  // A point inside the box gives itself back.
  return {std::clamp(x, box.left, box.right), std::clamp(y, box.top, box.bottom)};
}

}  // namespace

bool segment_meets_box(const Segment& s, const Box& box) {
  return clip(s.x1, s.y1, s.x2, s.y2, box);
}

void LabelPlacer::add_segment(double x1, double y1, double x2, double y2) {
  segments_.push_back({x1, y1, x2, y2});
}

bool LabelPlacer::crosses_track(const Box& box) const {
  return std::any_of(segments_.begin(), segments_.end(),
                     [&](const Segment& s) { return segment_meets_box(s, box); });
}

bool LabelPlacer::hits(const Box& box, bool with_track) const {
  if (!box.inside(area_)) {
    return true;
  }
  auto overlapping = [&](const Box& other) { return box.overlaps(other, 2); };
  if (std::any_of(labels_.begin(), labels_.end(), overlapping) ||
      std::any_of(obstacles_.begin(), obstacles_.end(), overlapping)) {
    return true;
  }
  for (const Segment& l : leaders_) {
    if (segment_meets_box(l, box)) {
      return true;
    }
  }
  // The track counts only on the first pass of `place`.
  return with_track && crosses_track(box);
}

bool LabelPlacer::leader_clear(const Segment& leader) const {
  return std::none_of(labels_.begin(), labels_.end(),
                      [&](const Box& label) { return segment_meets_box(leader, label); });
}

PlacedLabel LabelPlacer::place(const std::string& text, double size, double x, double y,
                               double clearance) {
  const double w = text_width(text, size);
  const double ascent = 0.85 * size;
  // Descent is 0.25 * size, so size 10 gives h = 11 with the baseline 8.5 below the top.
  const double h = ascent + 0.25 * size;
  static constexpr double k_distances[] = {3, 8, 16, 28, 44, 64, 90, 120, 160, 210};
  static constexpr int k_directions = 16;
  PlacedLabel out;
  out.text = text;
  for (bool with_track : {true, false}) {
    for (double d : k_distances) {
      for (int i = 0; i < k_directions; ++i) {
        // Right first, then left, then the ways between, alternating below and above.
        static constexpr int k_order[k_directions] = {0, 8,  1, 15, 7, 9,  2, 14,
                                                      6, 10, 3, 13, 5, 11, 4, 12};
        // Each step of k_order turns 22.5 degrees: 0 points along +x, 8 along -x, and 4 has cy =
        // 1.
        const double angle = k_order[i] * 2 * std::numbers::pi / k_directions;
        const double cx = std::cos(angle);
        const double cy = std::sin(angle);
        const double reach = clearance + d;
        const double px = x + reach * cx;
        const double py = y + reach * cy;
        // A box to one side starts or ends at the reach point, and a box near vertical is centred
        // on it. At angle 0 this gives left = x + clearance + d.
        const double left = cx > 0.3 ? px : cx < -0.3 ? px - w : px - w / 2;
        const double top = cy > 0.3 ? py : cy < -0.3 ? py - h : py - h / 2;
        const Box box{left, top, left + w, top + h};
        if (hits(box, with_track)) {
          continue;
        }
        std::optional<Segment> leader;
        // Only distances from 16 upward get a leader, so boxes at 3 and 8 stand without one.
        if (d > 10) {
          const auto [lx, ly] = nearest_on(box, x, y);
          const double len = std::hypot(lx - x, ly - y);
          // The leader starts on the clearance circle, on the straight way toward the box's
          // nearest point.
          const double sx = x + (lx - x) * clearance / len;
          const double sy = y + (ly - y) * clearance / len;
          leader = Segment{sx, sy, lx, ly};
          // A leader may not meet any earlier label, and on the first pass it may not cross the
          // track either.
          if (!leader_clear(*leader) ||
              (with_track && std::any_of(segments_.begin(), segments_.end(), [&](const Segment& t) {
                 return segments_cross(*leader, t);
               }))) {
            continue;
          }
        }
        out.x = left;
        out.y = top + ascent;
        out.box = box;
        out.leader = leader;
        labels_.push_back(box);
        if (leader) {
          leaders_.push_back(*leader);
        }
        return out;
      }
    }
  }
  // Nowhere free even over the track: right of the point, as before.
  out.x = x + clearance + 3;
  out.y = y + ascent / 2;
  out.box = text_box(out.x, out.y, Anchor::start, size, text);
  labels_.push_back(out.box);
  return out;
}

}  // namespace scenario::tool
