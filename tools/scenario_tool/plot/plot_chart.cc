#include "scenario_tool/plot/plot_chart.h"

#include "readback/scenario_place.h"

#include <algorithm>
#include <cmath>

namespace scenario::tool {
namespace {

constexpr double k_speed_height = 170;
constexpr double k_row = 12;        // one row of items between the two charts
constexpr double k_curve_row = 20;  // the curves' row, whose bars show their curvature
constexpr double k_gradient_height = 130;

std::string whole(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0f", v);
  return buffer;
}

/// A tick's value with as many decimals as its step needs.
std::string tick_text(double v, double step) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*f", step >= 1 ? 0 : step >= 0.1 ? 1 : 2, v);
  return std::string(buffer) == "-0" ? "0" : buffer;
}

ChartLayout layout(const ScenarioFacts& d, const PlotRange& range, double speed_top) {
  ChartLayout c;
  c.facts = &d;
  c.range = range;
  c.speed_top = speed_top;
  c.speed_bottom = c.speed_top + k_speed_height;
  c.strip_top = c.speed_bottom + 8;
  c.strip_bottom = c.strip_top + k_row * (k_chart_rows - 1) + k_curve_row + 4;
  c.gradient_top = c.strip_bottom + 8;
  c.gradient_bottom = c.gradient_top + k_gradient_height;
  for (const ValueRun& r : runs_in_range(d.speed_limit, range)) {
    c.top_speed = std::max(c.top_speed, r.value);
  }
  // Room above the top speed, so that its line does not run along the frame.
  c.speed_max = std::ceil((static_cast<double>(c.top_speed) + 10) / 20.0) * 20.0;
  std::int64_t g_abs = 5;
  for (const ValueRun& r : runs_in_range(d.gradient, range)) {
    g_abs = std::max(g_abs, std::abs(r.value));
  }
  const double g_step = tick_step(2.0 * static_cast<double>(g_abs), 4);
  c.gradient_max = std::ceil(static_cast<double>(g_abs) / g_step) * g_step;
  return c;
}

/// The speed and gradient axes, and the frames of the three parts.
void draw_value_axes(Svg& svg, const ChartLayout& c) {
  const double w = k_plot_right - k_plot_left;
  svg.rect(k_plot_left, c.speed_top, w, k_speed_height, "frame");
  svg.rect(k_plot_left, c.strip_top, w, c.strip_bottom - c.strip_top, "frame");
  svg.rect(k_plot_left, c.gradient_top, w, k_gradient_height, "frame");
  // Speed: round ticks and one at the top speed, whose line is marked across the chart.
  const double s_step = tick_step(c.speed_max, 5);
  const double top_y = c.speed_y(static_cast<double>(c.top_speed));
  for (double v = 0, n = 0; v <= c.speed_max + 1e-9 && n < 20; v += s_step, ++n) {
    svg.line(k_plot_left - 5, c.speed_y(v), k_plot_left, c.speed_y(v), "axis");
    if (std::fabs(c.speed_y(v) - top_y) >= 12) {
      svg.text(k_plot_left - 8, c.speed_y(v) + 4, whole(v), 11, Anchor::end, "tick");
    }
  }
  svg.line(k_plot_left - 5, top_y, k_plot_right, top_y, "top-speed");
  svg.text(k_plot_left - 8, top_y + 4, std::to_string(c.top_speed), 11, Anchor::end, "tick", true);
  svg.text(k_plot_left - 55, (c.speed_top + c.speed_bottom) / 2, "speed limit (km/h)", 11,
           Anchor::middle, "", false, -90);
  // Gradient: symmetric round ticks, 0 among them.
  const double g_step = tick_step(2.0 * c.gradient_max, 4);
  for (double k = -c.gradient_max / g_step; k <= c.gradient_max / g_step + 1e-9; ++k) {
    const double v = k * g_step;
    svg.line(k_plot_left - 5, c.gradient_y(v), k_plot_left, c.gradient_y(v), "axis");
    svg.text(k_plot_left - 8, c.gradient_y(v) + 4, whole(v), 11, Anchor::end, "tick");
  }
  svg.line(k_plot_left, c.gradient_y(0), k_plot_right, c.gradient_y(0), "grid");
  svg.text(k_plot_left - 55, (c.gradient_top + c.gradient_bottom) / 2, "gradient (per mille)", 11,
           Anchor::middle, "", false, -90);
}

/// The distance axis: kilometres from the start and, when the line has them, the line's
/// kilometres; returns the y below its captions.
double draw_distance_axis(Svg& svg, const ChartLayout& c) {
  const ScenarioFacts& d = *c.facts;
  const double from_km = static_cast<double>(c.range.from_m) / 1000.0;
  const double to_km = static_cast<double>(c.range.to_m) / 1000.0;
  const double step = tick_step(to_km - from_km, 12);
  const double y = c.gradient_bottom;
  for (double k = std::ceil(from_km / step), n = 0; k * step <= to_km + 1e-9 && n < 40; ++k, ++n) {
    const double x = c.px(k * step * 1000);
    svg.line(x, y, x, y + 5, "axis");
    svg.line(x, c.speed_top, x, c.speed_bottom, "grid");
    svg.line(x, c.gradient_top, x, c.gradient_bottom, "grid");
    svg.text(x, y + 17, tick_text(k * step, step), 11, Anchor::middle, "tick");
    if (const auto chainage =
            d.chainage.at(static_cast<std::int64_t>(std::llround(k * step * 1000)))) {
      svg.text(x, y + 31, km_text(*chainage), 10, Anchor::middle, "tick line-km");
    }
  }
  double below = y + 50;
  svg.text((k_plot_left + k_plot_right) / 2, below, "distance from the start (km)", 11,
           Anchor::middle, "");
  if (!d.chainage.spans.empty()) {
    svg.text(k_plot_left - 32, y + 31, "line km", 10, Anchor::end, "");
    below += 15;
    svg.text((k_plot_left + k_plot_right) / 2, below,
             "line km: the progressive entry at or before the point, plus the distance from it", 10,
             Anchor::middle, "");
  }
  return below;
}

/// A value as a step line over its runs, each run drawn within the range.
template <typename Y>
void step_line(Svg& svg, const ChartLayout& c, const std::vector<ValueRun>& runs, Y y,
               const char* cls) {
  svg.out << "<polyline class=\"" << cls << "\" points=\"";
  const double from = static_cast<double>(c.range.from_m);
  const double to = static_cast<double>(c.range.to_m);
  for (const ValueRun& r : runs) {
    const double v = static_cast<double>(r.value);
    const double a = std::max(static_cast<double>(r.first_cell) * 50.0, from);
    const double b = std::min(static_cast<double>(r.last_cell + 1) * 50.0, to);
    svg.out << svg_number(c.px(a)) << ',' << svg_number(y(v)) << ' ' << svg_number(c.px(b)) << ','
            << svg_number(y(v)) << ' ';
  }
  svg.out << "\"/>\n";
}

/// The running-time estimate: the train model's speed along each section, cut to the range (its
/// times stand with the stations' names).
void draw_estimate(Svg& svg, const ChartLayout& c, const RunningTimes& times) {
  const double from = static_cast<double>(c.range.from_m);
  const double to = static_cast<double>(c.range.to_m);
  for (const RunningSection& s : times.sections) {
    if (s.curve.empty() || s.to->position_m < c.range.from_m || s.from->position_m > c.range.to_m) {
      continue;
    }
    svg.out << "<polyline class=\"estimate\" points=\"";
    for (std::size_t i = 0; i < s.curve.size(); ++i) {
      const SpeedPoint& p = s.curve[i];
      // A point outside the range is moved along its segment to the range's edge.
      const SpeedPoint& q = s.curve[i == 0 ? 0 : i - 1];
      double m = p.metre;
      double v = p.speed_kmh;
      if ((m < from && (i + 1 == s.curve.size() || s.curve[i + 1].metre < from)) ||
          (m > to && q.metre > to)) {
        continue;
      }
      if (m > to && q.metre <= to && m > q.metre) {
        v = q.speed_kmh + (p.speed_kmh - q.speed_kmh) * (to - q.metre) / (m - q.metre);
        m = to;
      } else if (m < from && i + 1 < s.curve.size()) {
        const SpeedPoint& r = s.curve[i + 1];
        v = r.metre > m ? p.speed_kmh + (r.speed_kmh - p.speed_kmh) * (from - m) / (r.metre - m)
                        : p.speed_kmh;
        m = from;
      }
      svg.out << svg_number(c.px(m)) << ',' << svg_number(c.speed_y(v)) << ' ';
    }
    svg.out << "\"/>\n";
  }
}

}  // namespace

double ChartLayout::px(double metre) const {
  const double span = std::max<double>(1.0, static_cast<double>(range.to_m - range.from_m));
  return k_plot_left +
         (metre - static_cast<double>(range.from_m)) / span * (k_plot_right - k_plot_left);
}

double ChartLayout::speed_y(double kmh) const {
  return speed_bottom - std::clamp(kmh, 0.0, speed_max) / speed_max * k_speed_height;
}

double ChartLayout::gradient_y(double per_mille) const {
  return (gradient_top + gradient_bottom) / 2 - per_mille / gradient_max * k_gradient_height / 2;
}

double ChartLayout::row_y(ChartRow row) const {
  const auto i = static_cast<double>(row);
  return strip_top + 2 + k_row * i + row_height(row) / 2;
}

double ChartLayout::row_height(ChartRow row) const {
  return row == ChartRow::curves ? k_curve_row : k_row;
}

std::vector<ValueRun> runs_in_range(const std::vector<ValueRun>& runs, const PlotRange& range) {
  std::vector<ValueRun> out;
  for (const ValueRun& r : runs) {
    if ((r.last_cell + 1) * 50 > range.from_m && r.first_cell * 50 < range.to_m) {
      out.push_back(r);
    }
  }
  return out;
}

double draw_chart(Svg& svg, const ScenarioFacts& d, const RunningTimes& times,
                  const PlotRange& range, double top, double& width) {
  svg.text(k_plot_left, top + 15,
           range.whole ? std::string("Along the line")
                       : "Along the line, " + metres_text(range.from_m) + " to " +
                             metres_text(range.to_m) + " m",
           15, Anchor::start, "title", true);
  // The station names' band above the speed chart is as high as the longest name needs.
  ChartLayout c = layout(d, range, 0);
  c.times = &times;
  const StationNames names = place_station_names(c, width);
  c = layout(d, range, top + 28 + names.band);
  c.times = &times;

  // The run-off beyond the line's end and the slowdowns first, as shaded bands under the rest.
  if (range.to_m > d.run_off_from_m) {
    const double x1 = c.px(static_cast<double>(std::max(d.run_off_from_m, range.from_m)));
    svg.rect(x1, c.speed_top, k_plot_right - x1, c.gradient_bottom - c.speed_top, "run-off");
    svg.text(k_plot_right - 4, c.speed_top + 12, "run-off beyond the line's end", 10, Anchor::end,
             "run-off-label");
  }
  for (const SlowdownFact& s : d.slowdowns) {
    if (!c.in_range(static_cast<double>(s.start_m)) && !c.in_range(static_cast<double>(s.end_m))) {
      continue;
    }
    const double x1 = std::max(k_plot_left, c.px(static_cast<double>(s.start_m)));
    const double x2 = std::min(k_plot_right, std::max(x1 + 4, c.px(static_cast<double>(s.end_m))));
    const double y = c.speed_y(static_cast<double>(s.speed_kmh));
    svg.rect(x1, c.speed_top, x2 - x1, c.gradient_bottom - c.speed_top, "chart-slowdown");
    svg.line(x1 - 6, y, x2 + 6, y, "slowdown-speed");
  }
  draw_value_axes(svg, c);
  const double below = draw_distance_axis(svg, c);
  // Speed and gradient over the line only: the last three cells hold no values.
  step_line(
      svg, c, runs_in_range(d.speed_limit, range), [&](double v) { return c.speed_y(v); }, "speed");
  draw_estimate(svg, c, times);
  step_line(
      svg, c, runs_in_range(d.gradient, range), [&](double v) { return c.gradient_y(v); },
      "gradient");
  draw_chart_rows(svg, c);
  draw_station_names(svg, c, names);
  return below + 14;
}

}  // namespace scenario::tool
