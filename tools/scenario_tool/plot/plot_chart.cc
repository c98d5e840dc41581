#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/track_cell.h"
#include "scenario_tool/plot/plot_parts.h"

namespace scenario::tool {
namespace {

constexpr double k_name_size = 10;
constexpr double k_name_angle = 60;  // degrees above the horizontal
constexpr double k_speed_height = 170;
constexpr double k_row = 12;  // one row of items between the two charts
constexpr double k_gradient_height = 130;

const char* const k_rows[] = {"signals", "boards", "markers", "slowdown", "mountains"};

std::string whole(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0f", v);
  return buffer;
}

/// x positions for the station names, as near their stations as names of the given height allow
/// side by side: parallel slanted names need their feet `gap` apart.
std::vector<double> spread(const std::vector<double>& at, const std::vector<double>& right_limit,
                           double gap, double left_limit) {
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

/// The runs that lie on the line (not in the run-off), the last one cut at the line's end.
std::vector<ValueRun> within_line(const std::vector<ValueRun>& runs, std::int64_t length_m) {
  std::vector<ValueRun> out;
  const std::int64_t last = std::max<std::int64_t>(length_m / 50, 0);
  for (ValueRun r : runs) {
    if (r.first_cell > last)
      break;
    r.last_cell = std::min(r.last_cell, last);
    out.push_back(r);
  }
  return out;
}

}  // namespace

double draw_chart(Svg& svg, const ScenarioFacts& d, double top, double& width) {
  const double km = std::max<double>(1.0, static_cast<double>(d.line_length_m) / 1000.0);
  auto px = [&](double metres) {
    return k_plot_left + metres / 1000.0 / km * (k_plot_right - k_plot_left);
  };
  svg.text(k_plot_left, top + 15, "Along the line", 15, Anchor::start, "title", true);

  // Station names, slanted above the speed chart; the band is as high as the longest needs.
  std::vector<StationFact> stations = d.stations;
  std::stable_sort(
      stations.begin(), stations.end(),
      [](const StationFact& a, const StationFact& b) { return a.position_m < b.position_m; });
  const double sin_a = std::sin(k_name_angle * std::numbers::pi / 180);
  const double cos_a = std::cos(k_name_angle * std::numbers::pi / 180);
  std::vector<double> feet;
  std::vector<double> right_limit;
  double band = 10;
  for (StationFact& st : stations) {
    st.name = short_label(st.name);
    const double w = text_width(st.name, k_name_size);
    feet.push_back(px(static_cast<double>(st.position_m)));
    right_limit.push_back(k_plot_width - 8 - w * cos_a);
    band = std::max(band, w * sin_a + k_name_size * 1.1 * cos_a + 16);
  }
  const std::vector<double> names_x =
      spread(feet, right_limit, (k_name_size * 1.15) / sin_a + 1, k_plot_left - 30);
  const double speed_top = top + 28 + band;
  const double speed_bottom = speed_top + k_speed_height;
  const double strip_top = speed_bottom + 8;
  const double strip_bottom = strip_top + k_row * std::size(k_rows) + 4;
  const double gradient_top = strip_bottom + 8;
  const double gradient_bottom = gradient_top + k_gradient_height;
  auto row_y = [&](std::size_t row) {
    return strip_top + 2 + k_row * (static_cast<double>(row) + 0.5);
  };

  const std::vector<ValueRun> speed = within_line(d.speed_limit, d.line_length_m);
  const std::vector<ValueRun> gradient = within_line(d.gradient, d.line_length_m);
  std::int64_t top_speed = 20;
  for (const ValueRun& r : speed) {
    top_speed = std::max(top_speed, r.value);
  }
  // Room above the top speed, so that its line does not run along the frame.
  const double speed_max = std::ceil((static_cast<double>(top_speed) + 10) / 20.0) * 20.0;
  auto sy = [&](double v) {
    return speed_bottom - std::clamp(v, 0.0, speed_max) / speed_max * k_speed_height;
  };
  std::int64_t g_abs = 5;
  for (const ValueRun& r : gradient) {
    g_abs = std::max(g_abs, std::abs(r.value));
  }
  const double g_step = tick_step(2.0 * static_cast<double>(g_abs), 4);
  const double g_max = std::ceil(static_cast<double>(g_abs) / g_step) * g_step;
  const double g_mid = (gradient_top + gradient_bottom) / 2;
  auto gy = [&](double v) { return g_mid - v / g_max * k_gradient_height / 2; };

  // Slowdowns first, as shaded bands under everything else, across the charts and the items.
  for (const SlowdownFact& s : d.slowdowns) {
    const double x1 = px(static_cast<double>(s.start_m));
    const double x2 = std::max(x1 + 4, px(static_cast<double>(s.end_m)));
    svg.rect(x1, speed_top, x2 - x1, gradient_bottom - speed_top, "chart-slowdown");
    svg.line(x1 - 6, sy(static_cast<double>(s.speed_kmh)), x2 + 6,
             sy(static_cast<double>(s.speed_kmh)), "slowdown-speed");
  }
  svg.rect(k_plot_left, speed_top, k_plot_right - k_plot_left, k_speed_height, "frame");
  svg.rect(k_plot_left, strip_top, k_plot_right - k_plot_left, strip_bottom - strip_top, "frame");
  svg.rect(k_plot_left, gradient_top, k_plot_right - k_plot_left, k_gradient_height, "frame");

  // Speed axis: round ticks and one at the top speed, whose line is marked across the chart.
  const double s_step = tick_step(speed_max, 5);
  const double top_y = sy(static_cast<double>(top_speed));
  for (double v = 0, n = 0; v <= speed_max + 1e-9 && n < 20; v += s_step, ++n) {
    svg.line(k_plot_left - 5, sy(v), k_plot_left, sy(v), "axis");
    if (std::fabs(sy(v) - top_y) >= 12) {
      svg.text(k_plot_left - 8, sy(v) + 4, whole(v), 11, Anchor::end, "tick");
    }
  }
  svg.line(k_plot_left - 5, top_y, k_plot_right, top_y, "top-speed");
  svg.text(k_plot_left - 8, top_y + 4, std::to_string(top_speed), 11, Anchor::end, "tick", true);
  svg.text(k_plot_left - 55, (speed_top + speed_bottom) / 2, "speed limit (km/h)", 11,
           Anchor::middle, "", false, -90);

  // Gradient axis: symmetric round ticks, 0 among them.
  for (double k = -g_max / g_step; k <= g_max / g_step + 1e-9; ++k) {
    const double v = k * g_step;
    svg.line(k_plot_left - 5, gy(v), k_plot_left, gy(v), "axis");
    svg.text(k_plot_left - 8, gy(v) + 4, whole(v), 11, Anchor::end, "tick");
  }
  svg.line(k_plot_left, gy(0), k_plot_right, gy(0), "grid");
  svg.text(k_plot_left - 55, g_mid, "gradient (per mille)", 11, Anchor::middle, "", false, -90);

  // Distance axis: kilometres from the start, and the line's kilometres when it has them.
  const double km_step = tick_step(km, 12);
  for (double k = 0, n = 0; k <= km + 1e-9 && n < 40; k += km_step, ++n) {
    const double x = px(k * 1000);
    svg.line(x, gradient_bottom, x, gradient_bottom + 5, "axis");
    svg.line(x, speed_top, x, speed_bottom, "grid");
    svg.line(x, gradient_top, x, gradient_bottom, "grid");
    svg.text(x, gradient_bottom + 17, whole(k), 11, Anchor::middle, "tick");
    if (const auto c = d.chainage.at(static_cast<std::int64_t>(std::llround(k * 1000)))) {
      svg.text(x, gradient_bottom + 31, km_text(*c), 10, Anchor::middle, "tick line-km");
    }
  }
  double below = gradient_bottom + 50;
  svg.text((k_plot_left + k_plot_right) / 2, below, "distance from the start (km)", 11,
           Anchor::middle, "");
  if (!d.chainage.spans.empty()) {
    svg.text(k_plot_left - 32, gradient_bottom + 31, "line km", 10, Anchor::end, "");
    below += 15;
    svg.text((k_plot_left + k_plot_right) / 2, below,
             "line km: the progressive entry at or before the point, plus the distance from it", 10,
             Anchor::middle, "");
  }

  auto step_line = [&](const std::vector<ValueRun>& runs, auto y, const char* cls) {
    svg.out << "<polyline class=\"" << cls << "\" points=\"";
    for (const ValueRun& r : runs) {
      const double v = static_cast<double>(r.value);
      svg.out << svg_number(px(static_cast<double>(r.first_cell) * 50.0)) << ',' << svg_number(y(v))
              << ' '
              << svg_number(px(std::min(static_cast<double>(r.last_cell + 1) * 50.0,
                                        static_cast<double>(d.line_length_m))))
              << ',' << svg_number(y(v)) << ' ';
    }
    svg.out << "\"/>\n";
  };
  step_line(speed, sy, "speed");
  step_line(gradient, gy, "gradient");

  // The items between the charts, one row each.
  for (std::size_t row = 0; row < std::size(k_rows); ++row) {
    svg.text(k_plot_left - 8, row_y(row) + 3.5, k_rows[row], 10, Anchor::end, "row-label");
  }
  for (const SignalFact& signal : d.signals) {
    const double x = px(static_cast<double>(signal.position_m));
    svg.line(x, row_y(0) - 4, x, row_y(0) + 4, "chart-signal");
  }
  auto triangle = [&](double x, double y, const char* cls) {
    svg.polygon(svg_number(x - 4) + ',' + svg_number(y + 4) + ' ' + svg_number(x + 4) + ',' +
                    svg_number(y + 4) + ' ' + svg_number(x) + ',' + svg_number(y - 4),
                cls);
  };
  auto diamond = [&](double x, double y, const char* cls) {
    svg.polygon(svg_number(x - 4) + ',' + svg_number(y) + ' ' + svg_number(x) + ',' +
                    svg_number(y - 4) + ' ' + svg_number(x + 4) + ',' + svg_number(y) + ' ' +
                    svg_number(x) + ',' + svg_number(y + 4),
                cls);
  };
  for (std::int64_t position : item_positions(d, k_kind_speed_board)) {
    triangle(px(static_cast<double>(position)), row_y(1), "chart-speed-board");
  }
  for (std::int64_t position : item_positions(d, k_kind_location_board)) {
    svg.rect(px(static_cast<double>(position)) - 3.5, row_y(1) - 3.5, 7, 7, "chart-board");
  }
  for (std::int64_t position : item_positions(d, k_kind_speed_marker)) {
    diamond(px(static_cast<double>(position)), row_y(2), "chart-speed-marker");
  }
  for (std::int64_t position : item_positions(d, k_kind_marker_no_value)) {
    diamond(px(static_cast<double>(position)), row_y(2), "chart-marker");
  }
  for (std::int64_t position : item_positions(d, k_kind_warning_board)) {
    triangle(px(static_cast<double>(position)), row_y(3), "chart-warning-board");
  }
  // The slowdown's name in its own row, where no station line reaches.
  std::vector<Box> slowdown_labels;
  for (const SlowdownFact& s : d.slowdowns) {
    std::string text = "slowdown " + std::to_string(s.speed_kmh) + " km/h";
    if (const auto c = d.chainage.at(s.start_m)) {
      text += " from line km " + km_text(*c);
    }
    const double from = static_cast<double>(s.warning_cell ? s.warning_m : s.start_m);
    const double y = row_y(3) + 3.5;
    Box left = text_box(px(from) - 8, y, Anchor::end, 10, text, true);
    Box right = text_box(px(static_cast<double>(s.end_m)) + 8, y, Anchor::start, 10, text, true);
    auto free = [&](const Box& b) {
      return b.left >= k_plot_left + 2 && b.right <= k_plot_right - 2 &&
             std::none_of(slowdown_labels.begin(), slowdown_labels.end(),
                          [&](const Box& other) { return other.overlaps(b, 4); });
    };
    if (free(left)) {
      svg.text(left.right, y, text, 10, Anchor::end, "slowdown-label", true);
      slowdown_labels.push_back(left);
    } else if (free(right)) {
      svg.text(right.left, y, text, 10, Anchor::start, "slowdown-label", true);
      slowdown_labels.push_back(right);
    }
  }
  for (const MountainFact& r : d.mountains) {
    if (r.first_cell * 50 >= d.line_length_m) {
      continue;  // in the run-off
    }
    const double x1 = px(static_cast<double>(r.first_cell) * 50.0);
    const double x2 = std::max(
        x1 + 2, px(static_cast<double>(std::min((r.last_cell + 1) * 50, d.line_length_m))));
    svg.rect(x1, row_y(4) - 3.5, x2 - x1, 7, "chart-mountain");
  }

  // Stations: a line across the speed chart, the name slanted above it, joined by a leader.
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const double x = feet[i];
    svg.line(x, speed_top, x, speed_bottom, "chart-station");
    const double fx = names_x[i];
    svg.line(x, speed_top, fx, speed_top - 8, "leader");
    svg.text(fx, speed_top - 10, stations[i].name, k_name_size, Anchor::start, "station-label",
             false, -k_name_angle);
    width = std::max(width, fx + text_width(stations[i].name, k_name_size) * cos_a + 8);
  }
  return below + 14;
}

}  // namespace scenario::tool
