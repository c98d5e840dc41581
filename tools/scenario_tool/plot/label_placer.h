#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scenario_tool/plot/svg_text.h"

namespace scenario::tool {

/// A straight line on the picture, from (x1, y1) to (x2, y2).
struct Segment {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

/// A label put beside its point, and the leader line from the point when it stands off.
struct PlacedLabel {
  std::string text;
  double x = 0;  // baseline start
  double y = 0;
  Box box;
  std::optional<Segment> leader;
};

/// Places labels one after the other beside their points, each where it meets no label placed
/// before, no leader line, no obstacle box (markers) and no stretch of the track, trying nearer
/// places first and going further out with a leader line when the near ones are taken.
class LabelPlacer {
 public:
  /// Labels stay within `area`.
  explicit LabelPlacer(const Box& area) : area_(area) {}

  /// Something a label must not cover: a marker, a text already written.
  void add_obstacle(const Box& box) { obstacles_.push_back(box); }
  /// A stretch of the track, from (x1, y1) to (x2, y2).
  void add_segment(double x1, double y1, double x2, double y2);

  /// The place for `text` of `size` pixels beside the point (x, y), whose marker reaches
  /// `clearance` pixels around it. When no place is free of everything, the nearest that covers
  /// no other label is taken, over the track if need be.
  PlacedLabel place(const std::string& text, double size, double x, double y, double clearance);

 private:
  bool crosses_track(const Box& box) const;
  bool hits(const Box& box, bool with_track) const;
  bool leader_clear(const Segment& leader) const;

  Box area_;
  std::vector<Box> obstacles_;
  std::vector<Box> labels_;
  std::vector<Segment> leaders_;
  std::vector<Segment> segments_;
};

/// True when the segment meets the box.
bool segment_meets_box(const Segment& s, const Box& box);

}  // namespace scenario::tool
