#include "scenario_tool/plot/plot_svg.h"

#include <cmath>
#include <sstream>

#include "readback/display_text.h"
#include "scenario_tool/plot/plot_parts.h"
#include "scenario_tool/plot/svg_text.h"

namespace scenario::tool {

std::string plot_svg(const LoadedScenario& scenario) {
  const ScenarioFacts d =
      derive_facts(scenario.grid, scenario.table,
                   scenario.profile ? plan_access(*scenario.profile) : PlanAccess{});
  Svg body;
  const std::string heading = "Scenario " + utf8_text(scenario.paths.table.stem().string()) +
                              ": line " +
                              svg_number(static_cast<double>(d.line_length_m) / 1000.0) + " km, " +
                              std::to_string(d.stations.size()) + " stations, " +
                              std::to_string(d.signals.size()) + " signals";
  body.text(k_plot_left, 24, heading, 15, Anchor::start, "title", true);
  double y = draw_plan(body, scenario, d, 34);
  double width = k_plot_width;
  y = draw_chart(body, d, y, width);
  y = draw_legend(body, d, scenario.profile.has_value(), y);
  const double height = std::ceil(y + 8);
  width = std::ceil(width);

  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << svg_number(width) << "\" height=\""
      << svg_number(height) << "\" viewBox=\"0 0 " << svg_number(width) << ' ' << svg_number(height)
      << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
      << "<style>\n"
      << ".title{fill:#000}\n"
      << ".frame{fill:none;stroke:#888;stroke-width:1}\n"
      << ".axis{stroke:#333;stroke-width:1}\n"
      << ".grid{stroke:#ddd;stroke-width:1}\n"
      << ".leader{stroke:#777;stroke-width:1}\n"
      << ".track{fill:none;stroke:#222;stroke-width:2}\n"
      << ".plan-mountain{fill:none;stroke:#b58a5a;stroke-width:7;stroke-opacity:0.6}\n"
      << ".plan-slowdown{fill:none;stroke:#fb0;stroke-width:9}\n"
      << ".plan-signal{fill:#d22}\n"
      << ".plan-board{fill:#27c}\n"
      << ".plan-station{fill:#fff;stroke:#070;stroke-width:2}\n"
      << ".station-label{fill:#070}\n"
      << ".board-label{fill:#27c}\n"
      << ".row-label{fill:#555}\n"
      << ".speed{fill:none;stroke:#c60;stroke-width:2}\n"
      << ".top-speed{stroke:#c60;stroke-width:0.8;stroke-dasharray:2,3}\n"
      << ".gradient{fill:none;stroke:#46a;stroke-width:1.5}\n"
      << ".chart-signal{stroke:#d22;stroke-width:1.2}\n"
      << ".chart-station{stroke:#070;stroke-width:1;stroke-dasharray:3,3}\n"
      << ".chart-slowdown{fill:#fb0;fill-opacity:0.6}\n"
      << ".chart-board{fill:#27c}\n"
      << ".chart-speed-board{fill:#fff;stroke:#27c;stroke-width:1.2}\n"
      << ".chart-speed-marker{fill:#83c}\n"
      << ".chart-marker{fill:#fff;stroke:#83c;stroke-width:1.2}\n"
      << ".chart-warning-board{fill:#fb0;stroke:#960;stroke-width:1}\n"
      << ".chart-mountain{fill:#b58a5a;fill-opacity:0.7}\n"
      << ".slowdown-label{fill:#960}\n"
      << ".slowdown-speed{stroke:#960;stroke-width:2}\n"
      << "</style>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n"
      << body.out.str() << "</svg>\n";
  return svg.str();
}

}  // namespace scenario::tool
