#include "scenario_tool/plot/plot_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "model/track_cell.h"
#include "platform/windows_1252.h"
#include "readback/describe.h"

namespace scenario::tool {
namespace {

constexpr double k_width = 1200;
constexpr double k_left = 90;
constexpr double k_right = 1140;
constexpr double k_plan_top = 70;
constexpr double k_plan_bottom = 540;
constexpr double k_speed_top = 770;
constexpr double k_speed_bottom = 950;
constexpr double k_gradient_top = 985;
constexpr double k_gradient_bottom = 1115;
constexpr double k_height = 1180;

std::string num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", std::fabs(v) < 0.05 ? 0.0 : v);
  return buffer;
}

/// Text for XML: markup characters escaped, control characters (not allowed in XML) replaced.
std::string xml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    }
  }
  return out;
}

/// A step between axis ticks: 1, 2 or 5 times a power of ten, giving about `count` ticks.
double tick_step(double span, int count) {
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double f : {1.0, 2.0, 5.0, 10.0}) {
    if (raw <= f * power) {
      return f * power;
    }
  }
  return 10 * power;
}

struct Station {
  std::int64_t position_m;
  std::string name;
};

struct Slowdown {
  std::int64_t start_m;
  std::int64_t end_m;
  std::int64_t speed_kmh;
};

/// What the picture shows, gathered from the three files.
struct PlotData {
  std::int64_t length_m = 0;
  std::vector<Station> stations;
  std::vector<std::int64_t> signals;
  std::vector<Station> boards;
  std::vector<Slowdown> slowdowns;
  std::vector<Run> speed;     // km/h, only over the line
  std::vector<Run> gradient;  // per mille
};

std::vector<Run> clipped(const std::vector<Run>& runs, std::int32_t last_cell) {
  std::vector<Run> out;
  for (Run r : runs) {
    if (r.first_cell > last_cell)
      break;
    r.last_cell = std::min(r.last_cell, last_cell);
    out.push_back(r);
  }
  return out;
}

PlotData gather(const LoadedScenario& s) {
  PlotData d;
  d.length_m = s.table[k_general_slot].num_2;
  for (const SlotView& v : table_view(s.table)) {
    if (v.role == SlotRole::station) {
      d.stations.push_back({s.table[static_cast<std::size_t>(v.slot)].num_3, v.text});
    }
  }
  bool slowdown_open = false;
  std::int64_t open_start = 0;
  std::int64_t open_speed = 0;
  for (const GridItem& item : grid_items(s.grid, &s.table)) {
    if (item.kind == k_kind_signal) {
      d.signals.push_back(item.position_m);
    } else if (item.kind == k_kind_location_board) {
      d.boards.push_back({item.position_m, item.text});
    } else if (item.kind == k_kind_slowdown_start) {
      slowdown_open = true;
      open_start = item.position_m;
      open_speed = s.grid.cells()[static_cast<std::size_t>(item.cell)].value_a;
    } else if (item.kind == k_kind_slowdown_end && slowdown_open) {
      d.slowdowns.push_back({open_start, item.position_m, open_speed});
      slowdown_open = false;
    }
  }
  // The stretch values hold up to cell U - 3; the chart ends with the line.
  const auto upper = static_cast<std::int32_t>(s.grid.cells().size()) - 1;
  const std::int32_t last = std::clamp(static_cast<std::int32_t>(d.length_m / 50), 0, upper - 3);
  for (const Stretch& st : grid_stretches(s.grid)) {
    if (st.name == "speed_limit")
      d.speed = clipped(st.runs, last);
    if (st.name == "gradient")
      d.gradient = clipped(st.runs, last);
  }
  return d;
}

class Svg {
 public:
  std::ostringstream out;

  void line(double x1, double y1, double x2, double y2, const std::string& style) {
    out << "<line x1=\"" << num(x1) << "\" y1=\"" << num(y1) << "\" x2=\"" << num(x2) << "\" y2=\""
        << num(y2) << "\" " << style << "/>\n";
  }
  void text(double x, double y, const std::string& content, const std::string& attrs = "") {
    out << "<text x=\"" << num(x) << "\" y=\"" << num(y) << "\" " << attrs << ">" << xml(content)
        << "</text>\n";
  }
};

void draw_plan(Svg& svg, const LoadedScenario& s, const PlotData& d) {
  svg.text(k_left, k_plan_top - 25,
           "Plan of the line (seen from above; north up, start at the origin)", "class=\"title\"");
  if (!s.profile) {
    svg.text(k_left, (k_plan_top + k_plan_bottom) / 2,
             "No profile file: the scenario was built without the plan.");
    return;
  }
  const DecodedPlan& p = *s.profile;
  const std::int64_t last = std::min<std::int64_t>(d.length_m, p.last_metre());
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  bool any = false;
  for (std::int64_t m = 0; m <= last; m += 10) {
    if (auto pt = profile_point(p, m)) {
      if (!any) {
        min_x = max_x = pt->first;
        min_y = max_y = pt->second;
        any = true;
      }
      min_x = std::min(min_x, pt->first);
      max_x = std::max(max_x, pt->first);
      min_y = std::min(min_y, pt->second);
      max_y = std::max(max_y, pt->second);
    }
  }
  if (!any) {
    svg.text(k_left, (k_plan_top + k_plan_bottom) / 2, "The profile holds no computed point.");
    return;
  }
  // Equal scale on both axes, the plan centred in its box.
  // A margin of 4% on each side keeps the ends of the line off the frame.
  const double span = std::max({max_x - min_x, max_y - min_y, 1000.0}) * 1.08;
  const double box_w = k_right - k_left;
  const double box_h = k_plan_bottom - k_plan_top;
  const double scale = std::min(box_w, box_h) / span;
  const double cx = (min_x + max_x) / 2;
  const double cy = (min_y + max_y) / 2;
  auto px = [&](double x) { return k_left + box_w / 2 + (x - cx) * scale; };
  auto py = [&](double y) { return k_plan_top + box_h / 2 - (y - cy) * scale; };

  svg.out << "<rect x=\"" << num(k_left) << "\" y=\"" << num(k_plan_top) << "\" width=\""
          << num(box_w) << "\" height=\"" << num(box_h) << "\" class=\"frame\"/>\n";
  // Axes in kilometres along the frame.
  const double step = tick_step(std::min(box_w, box_h) / scale, 6);
  for (double x = std::ceil((cx - box_w / 2 / scale) / step) * step; px(x) <= k_right; x += step) {
    svg.line(px(x), k_plan_bottom, px(x), k_plan_bottom + 5, "class=\"axis\"");
    svg.text(px(x), k_plan_bottom + 18, num(x / 1000), "text-anchor=\"middle\"");
  }
  for (double y = std::ceil((cy - box_h / 2 / scale) / step) * step; py(y) >= k_plan_top;
       y += step) {
    svg.line(k_left - 5, py(y), k_left, py(y), "class=\"axis\"");
    svg.text(k_left - 8, py(y) + 4, num(y / 1000), "text-anchor=\"end\"");
  }
  svg.text((k_left + k_right) / 2, k_plan_bottom + 36, "x (km)", "text-anchor=\"middle\"");
  svg.text(k_left - 60, (k_plan_top + k_plan_bottom) / 2, "y (km)",
           "text-anchor=\"middle\" transform=\"rotate(-90 " + num(k_left - 60) + " " +
               num((k_plan_top + k_plan_bottom) / 2) + ")\"");

  const std::int64_t every = std::max<std::int64_t>(1, last / 4000);
  svg.out << "<polyline class=\"track\" points=\"";
  for (std::int64_t m = 0; m <= last; m += every) {
    if (auto pt = profile_point(p, m)) {
      svg.out << num(px(pt->first)) << ',' << num(py(pt->second)) << ' ';
    }
  }
  svg.out << "\"/>\n";

  auto at = [&](std::int64_t metre) {
    return profile_point(p, std::clamp<std::int64_t>(metre, 0, p.last_metre()));
  };
  for (std::int64_t position : d.signals) {
    if (auto pt = at(position)) {
      svg.out << "<circle class=\"plan-signal\" cx=\"" << num(px(pt->first)) << "\" cy=\""
              << num(py(pt->second)) << "\" r=\"2.5\"/>\n";
    }
  }
  for (const Station& b : d.boards) {
    if (auto pt = at(b.position_m)) {
      svg.out << "<rect class=\"plan-board\" x=\"" << num(px(pt->first) - 4) << "\" y=\""
              << num(py(pt->second) - 4) << "\" width=\"8\" height=\"8\"/>\n";
      svg.text(px(pt->first) - 8, py(pt->second) + 4, b.name,
               "class=\"board-label\" text-anchor=\"end\"");
    }
  }
  for (const Station& st : d.stations) {
    if (auto pt = at(st.position_m)) {
      svg.out << "<circle class=\"plan-station\" cx=\"" << num(px(pt->first)) << "\" cy=\""
              << num(py(pt->second)) << "\" r=\"4.5\"/>\n";
      svg.text(px(pt->first) + 7, py(pt->second) + 3, st.name, "class=\"station-label\"");
    }
  }
}

void draw_chart(Svg& svg, const PlotData& d) {
  const double km = std::max<double>(1.0, static_cast<double>(d.length_m) / 1000.0);
  auto px = [&](double metres) { return k_left + metres / 1000.0 / km * (k_right - k_left); };

  std::int64_t top_speed = 20;
  for (const Run& r : d.speed)
    top_speed = std::max(top_speed, r.value);
  const double speed_max = std::ceil(static_cast<double>(top_speed) / 20.0) * 20.0;
  auto sy = [&](double v) {
    return k_speed_bottom -
           std::clamp(v, 0.0, speed_max) / speed_max * (k_speed_bottom - k_speed_top);
  };
  std::int64_t g_abs = 5;
  for (const Run& r : d.gradient)
    g_abs = std::max(g_abs, std::abs(r.value));
  const double g_max = std::ceil(static_cast<double>(g_abs) / 5.0) * 5.0;
  const double g_mid = (k_gradient_top + k_gradient_bottom) / 2;
  auto gy = [&](double v) { return g_mid - v / g_max * (k_gradient_bottom - k_gradient_top) / 2; };

  svg.text(k_left, k_plan_bottom + 70,
           "Along the line: speed limit, gradient, stations, signals, slowdown", "class=\"title\"");
  // Slowdowns first, as shaded bands under everything else.
  for (const Slowdown& s : d.slowdowns) {
    const double x1 = px(static_cast<double>(s.start_m));
    const double x2 = std::max(x1 + 6, px(static_cast<double>(s.end_m)));
    svg.out << "<rect class=\"chart-slowdown\" x=\"" << num(x1) << "\" y=\"" << num(k_speed_top)
            << "\" width=\"" << num(x2 - x1) << "\" height=\""
            << num(k_gradient_bottom - k_speed_top) << "\"/>\n";
    // The slowdown's speed as a short line across its band, named beside it.
    const double y = sy(static_cast<double>(s.speed_kmh));
    svg.line(x1 - 6, y, x2 + 6, y, "class=\"slowdown-speed\"");
    svg.text(x1 - 8, y + 4, "slowdown " + std::to_string(s.speed_kmh) + " km/h",
             "class=\"slowdown-label\" text-anchor=\"end\"");
  }
  for (double top : {k_speed_top, k_gradient_top}) {
    const double bottom = top == k_speed_top ? k_speed_bottom : k_gradient_bottom;
    svg.out << "<rect x=\"" << num(k_left) << "\" y=\"" << num(top) << "\" width=\""
            << num(k_right - k_left) << "\" height=\"" << num(bottom - top)
            << "\" class=\"frame\"/>\n";
  }
  // Axes.
  const double km_step = tick_step(km, 12);
  for (double k = 0; k <= km + 1e-9; k += km_step) {
    svg.line(px(k * 1000), k_gradient_bottom, px(k * 1000), k_gradient_bottom + 5,
             "class=\"axis\"");
    svg.line(px(k * 1000), k_speed_top, px(k * 1000), k_gradient_bottom, "class=\"grid\"");
    svg.text(px(k * 1000), k_gradient_bottom + 18, num(k).substr(0, num(k).size() - 2),
             "text-anchor=\"middle\"");
  }
  svg.text((k_left + k_right) / 2, k_gradient_bottom + 38, "distance along the line (km)",
           "text-anchor=\"middle\"");
  for (double v = 0; v <= speed_max; v += tick_step(speed_max, 5)) {
    svg.line(k_left - 5, sy(v), k_left, sy(v), "class=\"axis\"");
    svg.text(k_left - 8, sy(v) + 4, std::to_string(static_cast<int>(v)), "text-anchor=\"end\"");
  }
  svg.text(k_left - 55, (k_speed_top + k_speed_bottom) / 2, "speed limit (km/h)",
           "text-anchor=\"middle\" transform=\"rotate(-90 " + num(k_left - 55) + " " +
               num((k_speed_top + k_speed_bottom) / 2) + ")\"");
  for (double v = -g_max; v <= g_max; v += tick_step(2 * g_max, 4)) {
    svg.line(k_left - 5, gy(v), k_left, gy(v), "class=\"axis\"");
    svg.text(k_left - 8, gy(v) + 4, std::to_string(static_cast<int>(v)), "text-anchor=\"end\"");
  }
  svg.line(k_left, gy(0), k_right, gy(0), "class=\"grid\"");
  svg.text(k_left - 55, g_mid, "gradient (per mille)",
           "text-anchor=\"middle\" transform=\"rotate(-90 " + num(k_left - 55) + " " + num(g_mid) +
               ")\"");

  auto step_line = [&](const std::vector<Run>& runs, auto y, const char* cls) {
    svg.out << "<polyline class=\"" << cls << "\" points=\"";
    for (const Run& r : runs) {
      const double v = static_cast<double>(r.value);
      svg.out << num(px(r.first_cell * 50.0)) << ',' << num(y(v)) << ' '
              << num(px(std::min((r.last_cell + 1) * 50.0, static_cast<double>(d.length_m)))) << ','
              << num(y(v)) << ' ';
    }
    svg.out << "\"/>\n";
  };
  step_line(d.speed, sy, "speed");
  step_line(d.gradient, gy, "gradient");

  for (std::int64_t position : d.signals) {
    const double x = px(static_cast<double>(position));
    svg.line(x, k_speed_bottom - 10, x, k_speed_bottom, "class=\"chart-signal\"");
  }
  for (const Station& st : d.stations) {
    const double x = px(static_cast<double>(st.position_m));
    svg.line(x, k_speed_top, x, k_speed_bottom, "class=\"chart-station\"");
    svg.text(x + 3, k_speed_top - 4, st.name,
             "class=\"station-label\" transform=\"rotate(-60 " + num(x + 3) + " " +
                 num(k_speed_top - 4) + ")\"");
  }
}

}  // namespace

std::string plot_svg(const LoadedScenario& scenario) {
  const PlotData d = gather(scenario);
  Svg svg;
  svg.out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(k_width) << "\" height=\""
          << num(k_height) << "\" viewBox=\"0 0 " << num(k_width) << ' ' << num(k_height)
          << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
          << "<style>\n"
          << ".title{font-size:15px;font-weight:bold}\n"
          << ".frame{fill:none;stroke:#888;stroke-width:1}\n"
          << ".axis{stroke:#333;stroke-width:1}\n"
          << ".grid{stroke:#ddd;stroke-width:1}\n"
          << ".track{fill:none;stroke:#222;stroke-width:2}\n"
          << ".plan-signal{fill:#d22}\n"
          << ".plan-board{fill:#27c}\n"
          << ".plan-station{fill:#fff;stroke:#070;stroke-width:2}\n"
          << ".station-label{fill:#070;font-size:10px}\n"
          << ".board-label{fill:#27c;font-size:10px}\n"
          << ".speed{fill:none;stroke:#c60;stroke-width:2}\n"
          << ".gradient{fill:none;stroke:#46a;stroke-width:1.5}\n"
          << ".chart-signal{stroke:#d22;stroke-width:1}\n"
          << ".chart-station{stroke:#070;stroke-width:1;stroke-dasharray:3,3}\n"
          << ".chart-slowdown{fill:#fb0;fill-opacity:0.6}\n"
          << ".slowdown-label{fill:#960;font-weight:bold}\n"
          << ".slowdown-speed{stroke:#960;stroke-width:2}\n"
          << "</style>\n"
          << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  const std::string heading = "Scenario " + scenario.paths.table.stem().string() + ": line " +
                              num(static_cast<double>(d.length_m) / 1000.0) + " km, " +
                              std::to_string(d.stations.size()) + " stations, " +
                              std::to_string(d.signals.size()) + " signals";
  svg.text(k_left, 24, heading, "class=\"title\"");
  draw_plan(svg, scenario, d);
  draw_chart(svg, d);
  svg.out << "<text x=\"" << num(k_right) << "\" y=\"" << num(k_height - 8)
          << "\" text-anchor=\"end\" font-size=\"10\">red: signals, blue: location boards, "
             "green: stations, yellow: slowdown</text>\n";
  svg.out << "</svg>\n";
  return svg.out.str();
}

}  // namespace scenario::tool
