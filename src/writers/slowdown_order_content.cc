#include <string>
#include <vector>

#include "writers/document_content.h"
#include "writers/slowdown_order_layout.h"

namespace scenario {
namespace {

// The slowdown order: one row for the slowdown of the train source (60 km/h over 200 m after
// kilometre post 324.950, between ROSETO and PINETO) and room for 25 more. Plain ASCII.
std::vector<std::string> order_lines() {
  std::vector<std::string> lines = order_head("RIMINI - PESCARA CENTRALE", "2761");
  lines.push_back(order_row({"1", "ROSETO - PINETO", "324.950", "60", "200", "-----"}));
  lines.insert(lines.end(), k_order_rows - 1, std::string(k_order_blank_row));
  const std::vector<std::string> foot = order_foot("PEDASO");
  lines.insert(lines.end(), foot.begin(), foot.end());
  return lines;
}

}  // namespace

std::span<const std::string_view> slowdown_order_lines() {
  static const KeptLines lines(order_lines());
  return lines.views();
}

}  // namespace scenario
