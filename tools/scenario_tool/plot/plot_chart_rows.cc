/*
 * Draws the parts of the chart along the line that are set out in rows or above the speed chart.
 * These are the slanted station names over the speed chart and the six item rows between the speed
 * and the gradient chart. place_station_names has to run before draw_station_names. It builds each
 * name's text, its station's x and its spread-apart x, works out the band height the names need,
 * and widens the caller's `width`. draw_chart_rows labels every row and then draws the
 * ScenarioFacts items that fall in the layout's range. It maps metres to x with ChartLayout::px
 * and rows to their middles with row_y.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/track_cell.h"
#include "readback/describe.h"
#include "scenario_tool/plot/plot_chart.h"

namespace scenario::tool {
namespace {

// Font size of the station names; it also sets the smallest gap between the feet of neighbouring
// slanted names.
constexpr double k_name_size = 10;
// Turned to radians where it is used; its sine and cosine give each name's rise and its reach to
// the right.
constexpr double k_name_angle = 60;  // degrees above the horizontal

// Indexed by the ChartRow value, so the order has to follow the enum's order.
const char* const k_row_names[k_chart_rows] = {"signals",  "boards",    "markers",
                                               "slowdown", "mountains", "curves"};

/// x positions for the station names, as near their stations as names of the given height allow
/// side by side: parallel slanted names need their feet `gap` apart.
std::vector<double> spread(const std::vector<double>& at, const std::vector<double>& right_limit,
                           double gap, double left_limit) {
  // Three passes. The forward pass keeps each name at least `gap` right of the one before and
  // right of left_limit. The backward pass pulls each name back to its right_limit and `gap` left
  // of the next. The last forward pass restores the gaps, so the left side wins when both can't be
  // met. Example: at {100, 105}, right_limit {…, 110}, gap 13, left_limit 60. The forward pass
  // gives {100, 113}, the backward pass {97, 110}, and the last pass keeps {97, 110]. An empty
  // `at` gives an empty result; right_limit must be as long as `at`.
  std::vector<double> q = at;
  for (std::size_t i = 0; i < q.size(); ++i) {
    q[i] = std::max(q[i], i == 0 ? left_limit : q[i - 1] + gap);
  }
  for (std::size_t i = q.size(); i-- > 0;) {
    q[i] = std::min(q[i], right_limit[i]);
    if (i + 1 < q.size()) {
      q[i] = std::min(q[i], q[i + 1] - gap);
    }
  }
  for (std::size_t i = 0; i < q.size(); ++i) {
    q[i] = std::max(q[i], i == 0 ? left_limit : q[i - 1] + gap);
  }
  return q;
}

// An upward triangle 8 px wide centred on (x, y): base 4 px below, apex 4 px above, since SVG y
// grows downward.
void triangle(Svg& svg, double x, double y, const char* cls) {
  svg.polygon(svg_number(x - 4) + ',' + svg_number(y + 4) + ' ' + svg_number(x + 4) + ',' +
                  svg_number(y + 4) + ' ' + svg_number(x) + ',' + svg_number(y - 4),
              cls);
}

// A diamond with its four corners 4 px left of, above, right of and below (x, y).
void diamond(Svg& svg, double x, double y, const char* cls) {
  svg.polygon(svg_number(x - 4) + ',' + svg_number(y) + ' ' + svg_number(x) + ',' +
                  svg_number(y - 4) + ' ' + svg_number(x + 4) + ',' + svg_number(y) + ' ' +
                  svg_number(x) + ',' + svg_number(y + 4),
              cls);
}

/// The slowdown's name in its row, where no station line reaches, left of its warning board or
/// right of its end, wherever no other slowdown's name is.
void draw_slowdown_names(Svg& svg, const ChartLayout& c) {
  // Only slowdowns whose start lies in range get a name; names placed so far are kept in `placed`
  // to keep later ones off them.
  const ScenarioFacts& d = *c.facts;
  std::vector<Box> placed;
  for (const SlowdownFact& s : d.slowdowns) {
    if (!c.in_range(static_cast<double>(s.start_m))) {
      continue;
    }
    std::string text = "slowdown " + std::to_string(s.speed_kmh) + " km/h";
    // The line kilometre is added only where the chainage gives one for the slowdown's start.
    if (const auto chainage = d.chainage.at(s.start_m)) {
      text += " from line km " + km_text(*chainage);
    }
    // The left candidate ends 8 px before the warning board when the slowdown has one, otherwise
    // before its start; the right candidate begins 8 px after its end.
    const double from = static_cast<double>(s.warning_cell ? s.warning_m : s.start_m);
    // 3.5 px below the row middle puts the baseline of 10 px text about central on the row; the
    // row labels use the same offset.
    const double y = c.row_y(ChartRow::slowdown) + 3.5;
    const Box left = text_box(c.px(from) - 8, y, Anchor::end, 10, text, true);
    const Box right =
        text_box(c.px(static_cast<double>(s.end_m)) + 8, y, Anchor::start, 10, text, true);
    // A candidate fits when it stays 2 px inside the plot room and Box::overlaps, with 4, finds no
    // earlier name against it.
    auto free = [&](const Box& b) {
      return b.left >= k_plot_left + 2 && b.right <= k_plot_right - 2 &&
             std::none_of(placed.begin(), placed.end(),
                          [&](const Box& other) { return other.overlaps(b, 4); });
    };
    // The left place is tried first; when neither place fits, the slowdown is left unnamed.
    if (free(left)) {
      svg.text(left.right, y, text, 10, Anchor::end, "slowdown-label", true);
      placed.push_back(left);
    } else if (free(right)) {
      svg.text(right.left, y, text, 10, Anchor::start, "slowdown-label", true);
      placed.push_back(right);
    }
  }
}

/// Curves as bars in their row, right-hand ones up from the middle and left-hand ones down, as
/// high as their class (a curve of no class by its curvature), named by their radius where the
/// bar is wide enough.
void draw_curves(Svg& svg, const ChartLayout& c) {
  // A grid line through the row's middle is the axis the bars rise from or hang below.
  const double mid = c.row_y(ChartRow::curves);
  // One pixel less than half the row, so a full-height bar stays inside its row.
  const double half = c.row_height(ChartRow::curves) / 2 - 1;
  svg.line(k_plot_left, mid, k_plot_right, mid, "grid");
  for (const CurveFact& curve : c.facts->curves) {
    const double a = static_cast<double>(curve.start_m);
    const double b = static_cast<double>(curve.end_m);
    // Curves wholly outside the range are skipped; curves reaching into it are drawn clipped at
    // the plot edges.
    if (b < static_cast<double>(c.range.from_m) || a > static_cast<double>(c.range.to_m)) {
      continue;
    }
    const double x1 = std::max(k_plot_left, c.px(a));
    // The bar is at least 1 px wide before clipping on the right, so very short curves still show.
    const double x2 = std::min(k_plot_right, std::max(x1 + 1, c.px(b)));
    // Class 1 (radius about 10,000 m) a third of the height, class 6 (333 m) all of it.
    const double h =
        half * std::clamp(std::log10(10000.0 / std::max(curve.radius_m, 1.0)) / 1.5 * 0.67 + 0.33,
                          0.2, 1.0);
    // Right-hand bars end at the middle line from above; left-hand bars start at it and go down.
    // The height factor is log10(10000 / R) / 1.5 × 0.67 + 0.33, clamped to [0.2, 1]. For R 1000
    // that gives 0.78 of `half`, for R 10000 it gives 0.33, and for R 100000 the clamp gives 0.2.
    // A radius at or below 1 counts as 1 and fills the height.
    svg.rect(x1, curve.right ? mid - h : mid, x2 - x1, h,
             curve.right ? "chart-curve-right" : "chart-curve-left");
    const std::string label = "R " + std::to_string(std::llround(curve.radius_m));
    // The radius is written only on bars wider than the label plus 4 px. It goes on the side of
    // the middle line away from the bar: below for right-hand curves, above for left-hand ones.
    if (x2 - x1 > text_width(label, 8) + 4) {
      svg.text((x1 + x2) / 2, curve.right ? mid + 8 : mid - 2, label, 8, Anchor::middle,
               "curve-label");
    }
  }
}

}  // namespace

// Only stations in range are named. stable_sort orders them by position and keeps stations at the
// same metre in their facts order.
StationNames place_station_names(const ChartLayout& c, double& width) {
  const double sin_a = std::sin(k_name_angle * std::numbers::pi / 180);
  const double cos_a = std::cos(k_name_angle * std::numbers::pi / 180);
  std::vector<const StationFact*> stations;
  for (const StationFact& s : c.facts->stations) {
    if (c.in_range(static_cast<double>(s.position_m))) {
      stations.push_back(&s);
    }
  }
  std::stable_sort(
      stations.begin(), stations.end(),
      [](const StationFact* a, const StationFact* b) { return a->position_m < b->position_m; });
  StationNames names;
  std::vector<double> right_limit;
  for (const StationFact* s : stations) {
    // A station without a time reads "no time"; the separators are a fixed two-byte text.
    std::string text =
        short_label(s->name) + " \xC2\xB7 " + (s->time_s ? clock_text(*s->time_s) : "no time");
    // Each running-time section ending at this station (matched by pointer) adds its estimate, and
    // a verdict when it is not fine, so several such sections add several estimates.
    if (c.times != nullptr) {
      for (const RunningSection& r : c.times->sections) {
        if (r.to == s) {
          text += " \xC2\xB7 est. " + estimate_clock(r) +
                  (r.verdict == SectionVerdict::fine ? ""
                                                     : std::string(", ") + verdict_text(r.verdict));
        }
      }
    }
    const double w = text_width(text, k_name_size);
    names.texts.push_back(text);
    names.feet.push_back(c.px(static_cast<double>(s->position_m)));
    // A name at x slants w·cos to the right, so x has to stay that far plus 8 px inside the
    // picture's full width for the text to end inside it.
    right_limit.push_back(k_plot_width - 8 - w * cos_a);
    // The band is the tallest name's rise plus its slanted text height plus 16, and never less
    // than the initial 10. Example: w 200 at 60° gives 173.2 + 5.5 + 16 ≈ 194.7.
    names.band = std::max(names.band, w * sin_a + k_name_size * 1.1 * cos_a + 16);
  }
  // A horizontal gap of 1.15 font sizes divided by sin 60° (≈ 14.3 px) keeps parallel slanted
  // names 1.15 font sizes apart. Names may start up to 30 px left of the plot room.
  names.at = spread(names.feet, right_limit, (k_name_size * 1.15) / sin_a + 1, k_plot_left - 30);
  for (std::size_t i = 0; i < names.texts.size(); ++i) {
    // spread can push a name past its right_limit, so `width` grows to cover each name's real
    // right end plus 8 px; the caller gives its starting width.
    width = std::max(width, names.at[i] + text_width(names.texts[i], k_name_size) * cos_a + 8);
  }
  return names;
}

// `names` must come from place_station_names on the same layout, since texts, feet and at are read
// by the same index.
void draw_station_names(Svg& svg, const ChartLayout& c, const StationNames& names) {
  for (std::size_t i = 0; i < names.texts.size(); ++i) {
    const double x = names.feet[i];
    svg.line(x, c.speed_top, x, c.speed_bottom, "chart-station");
    // The leader runs from the station's foot at the chart top to the name's spread-apart x 8 px
    // higher; the text sits 2 px above that and is turned by −60°, rising to the right.
    svg.line(x, c.speed_top, names.at[i], c.speed_top - 8, "leader");
    svg.text(names.at[i], c.speed_top - 10, names.texts[i], k_name_size, Anchor::start,
             "station-label", false, -k_name_angle);
  }
}

// Row labels come first, then the items row by row, then the slowdown names and mountain spans,
// and the curves last.
void draw_chart_rows(Svg& svg, const ChartLayout& c) {
  const ScenarioFacts& d = *c.facts;
  // Labels end 8 px left of the plot room.
  for (std::size_t row = 0; row < k_chart_rows; ++row) {
    svg.text(k_plot_left - 8, c.row_y(static_cast<ChartRow>(row)) + 3.5, k_row_names[row], 10,
             Anchor::end, "row-label");
  }
  const double signals = c.row_y(ChartRow::signals);
  for (const SignalFact& signal : d.signals) {
    if (c.in_range(static_cast<double>(signal.position_m))) {
      const double x = c.px(static_cast<double>(signal.position_m));
      svg.line(x, signals - 4, x, signals + 4, "chart-signal");
    }
  }
  // Speed-indicator boards (triangles) and location boards (7 px squares) share the boards row.
  const double boards = c.row_y(ChartRow::boards);
  for (std::int64_t p : item_positions(d, k_kind_speed_board, c.range)) {
    triangle(svg, c.px(static_cast<double>(p)), boards, "chart-speed-board");
  }
  for (std::int64_t p : item_positions(d, k_kind_location_board, c.range)) {
    svg.rect(c.px(static_cast<double>(p)) - 3.5, boards - 3.5, 7, 7, "chart-board");
  }
  const double markers = c.row_y(ChartRow::markers);
  for (std::int64_t p : item_positions(d, k_kind_speed_marker, c.range)) {
    diamond(svg, c.px(static_cast<double>(p)), markers, "chart-speed-marker");
  }
  for (std::int64_t p : item_positions(d, k_kind_marker_no_value, c.range)) {
    diamond(svg, c.px(static_cast<double>(p)), markers, "chart-marker");
  }
  // Warning boards are drawn in the slowdown row, beside the slowdown they announce, not in the
  // boards row.
  for (std::int64_t p : item_positions(d, k_kind_warning_board, c.range)) {
    triangle(svg, c.px(static_cast<double>(p)), c.row_y(ChartRow::slowdown), "chart-warning-board");
  }
  draw_slowdown_names(svg, c);
  // Mountain spans are given in 50 m cells. Example: cells 4 to 6 span 200 to 350 m. Each is
  // clipped to the range, skipped when nothing is left, and at least 2 px wide.
  const double mountains = c.row_y(ChartRow::mountains);
  for (const MountainFact& m : d.mountains) {
    const double a =
        std::max(static_cast<double>(m.first_cell * 50), static_cast<double>(c.range.from_m));
    const double b =
        std::min(static_cast<double>((m.last_cell + 1) * 50), static_cast<double>(c.range.to_m));
    if (a < b) {
      const double x1 = c.px(a);
      svg.rect(x1, mountains - 3.5, std::max(2.0, c.px(b) - x1), 7, "chart-mountain");
    }
  }
  draw_curves(svg, c);
}

}  // namespace scenario::tool
