#include "scenario_tool/decompile/recovered_sources.h"

#include <map>
#include <queue>

#include "model/rounding.h"
#include "platform/windows_1252.h"
#include "scenario_tool/decompile/recover_parts.h"

namespace scenario::tool {
namespace {

/// The name as file names take it: UTF-8 when the table's bytes read back through UTF-8 as they
/// are, else the bytes themselves (a name that is not UTF-8 is taken to be Windows-1252).
std::string name_for_files(const std::string& bytes) {
  const std::string utf8 = windows_1252_to_utf8(bytes);
  if (text_in_windows_1252(utf8) == bytes) {
    return utf8;
  }
  return bytes;
}

/// One record of the train source that writes approach codes, and its place in the order the
/// writer would use: stations first in slot order, then slowdowns, signals along the line and
/// marker points.
struct Node {
  TrainItem::Kind kind;
  std::size_t index;
  std::uint64_t rank;
};

std::uint64_t rank_of(TrainItem::Kind kind, std::size_t index) {
  return (static_cast<std::uint64_t>(kind) << 32) + index;
}

const char* kind_words(TrainItem::Kind kind) {
  switch (kind) {
    case TrainItem::Kind::station:
      return "stations";
    case TrainItem::Kind::slowdown:
      return "slowdowns";
    case TrainItem::Kind::signal:
      return "signals";
    case TrainItem::Kind::marker_point:
      return "marker points";
  }
  return "records";
}

}  // namespace

std::string text_problem(const std::string& text) {
  if (text.find(',') != std::string::npos) {
    return "holds a comma, where the reader ends a text";
  }
  if (text.find_first_of("\r\n") != std::string::npos) {
    return "holds a line end";
  }
  if (!text.empty() &&
      (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t')) {
    return "begins or ends with a blank, which the reader drops";
  }
  return "";
}

TrackCell item_values(const TrackGrid& grid, std::int64_t cell) {
  TrackCell c = grid.at(cell);
  if (cell == 1) {
    c.value_a = 0;
    c.value_b = 0;
  }
  return c;
}

void order_train_records(const TrackGrid& grid, RecoveredSources& out) {
  // Every record of the train source after the general values, speed limits and adhesion, in the
  // writer's order.
  std::vector<Node> nodes;
  std::map<std::pair<int, std::size_t>, std::size_t> node_of;
  auto add = [&](TrainItem::Kind kind, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      node_of[{static_cast<int>(kind), i}] = nodes.size();
      nodes.push_back({kind, i, rank_of(kind, i)});
    }
  };
  add(TrainItem::Kind::station, out.stations.size());
  add(TrainItem::Kind::slowdown, out.slowdowns.size());
  add(TrainItem::Kind::signal, out.signals.size());
  add(TrainItem::Kind::marker_point, out.marker_points.size());

  // Who writes an approach code where, and which code: the item written last wins the cell.
  struct Writer {
    std::size_t node;
    std::uint8_t code;
  };
  std::map<std::int64_t, std::vector<Writer>> writers;
  for (std::size_t k = 0; k < out.stations.size(); ++k) {
    const StationRecord& s = out.stations[k];
    for (std::int64_t c : s.approach_cells) {
      const auto h = static_cast<std::uint8_t>(*s.marker_cell - c);
      writers[c].push_back({node_of[{0, k}], static_cast<std::uint8_t>(80 + h)});
    }
  }
  for (std::size_t k = 0; k < out.signals.size(); ++k) {
    const SignalRecord& s = out.signals[k];
    for (std::int64_t b = 1; b <= 4; ++b) {
      if (grid.contains(s.cell - 2 * b)) {
        writers[s.cell - 2 * b].push_back(
            {node_of[{static_cast<int>(TrainItem::Kind::signal), k}], low8(s.aspect() * 10 + b)});
      }
    }
  }

  // For each cell, whether each writer gives the code it holds. The item written last must be
  // one that does: the order is built from its end, each time taking, of the records whose cells
  // still open all hold its own codes, the one the writer's order puts last. Taking one never
  // closes a way another had, so this finds an order whenever there is one.
  std::vector<int> foreign(nodes.size(), 0);  // cells still open whose code the record lacks
  std::map<std::int64_t, std::vector<std::pair<std::size_t, bool>>> cell_writers;
  const std::int64_t upper = grid.upper();
  for (std::int64_t c = 0; c <= upper; ++c) {
    const std::uint8_t code = grid.at(c).approach;
    const auto it = writers.find(c);
    if (it == writers.end()) {
      if (code != 0) {
        out.limits.push_back({{BinaryKind::grid, c, c},
                              "approach code " + std::to_string(code) +
                                  ", which no signal and no station writes in this cell"});
      }
      continue;
    }
    bool owned = false;
    for (const Writer& w : it->second) {
      owned = owned || w.code == code;
    }
    if (!owned) {
      out.limits.push_back({{BinaryKind::grid, c, c},
                            "approach code " + std::to_string(code) +
                                ", which none of the signals and stations that write this cell "
                                "gives"});
      continue;
    }
    for (const Writer& w : it->second) {
      cell_writers[c].emplace_back(w.node, w.code == code);
      foreign[w.node] += w.code == code ? 0 : 1;
    }
  }
  std::map<std::size_t, std::vector<std::int64_t>> cells_of;
  for (const auto& [c, list] : cell_writers) {
    for (const auto& [node, owns] : list) {
      cells_of[node].push_back(c);
    }
  }
  // Stations take their slots in the order written: station k comes after station k - 1.
  auto eligible = [&](std::size_t n, const std::vector<bool>& placed) {
    const Node& node = nodes[n];
    const bool later_station_placed = node.kind != TrainItem::Kind::station ||
                                      node.index + 1 == out.stations.size() ||
                                      placed[node_of[{0, node.index + 1}]];
    return foreign[n] == 0 && later_station_placed;
  };
  std::priority_queue<std::pair<std::uint64_t, std::size_t>> ready;
  std::vector<bool> placed(nodes.size(), false);
  std::vector<bool> queued(nodes.size(), false);
  auto offer = [&](std::size_t n) {
    if (!placed[n] && !queued[n] && eligible(n, placed)) {
      queued[n] = true;
      ready.push({nodes[n].rank, n});
    }
  };
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    offer(n);
  }
  std::map<std::int64_t, bool> closed;
  std::vector<std::size_t> reversed;
  while (!ready.empty()) {
    const std::size_t n = ready.top().second;
    ready.pop();
    placed[n] = true;
    reversed.push_back(n);
    for (std::int64_t c : cells_of[n]) {
      if (closed[c]) {
        continue;
      }
      closed[c] = true;  // its last writer is now known
      for (const auto& [w, owns] : cell_writers[c]) {
        if (!owns) {
          --foreign[w];
          offer(w);
        }
      }
    }
    if (nodes[n].kind == TrainItem::Kind::station && nodes[n].index > 0) {
      offer(node_of[{0, nodes[n].index - 1}]);
    }
  }
  std::vector<std::size_t> order;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (!placed[n]) {
      // No order lets every cell of these records keep the code the files hold.
      order.push_back(n);
      for (std::int64_t c : cells_of[n]) {
        out.limits.push_back({{BinaryKind::grid, c, c},
                              "approach codes that overlap so that no order of the records "
                              "writes each cell's code last"});
      }
    }
  }
  order.insert(order.end(), reversed.rbegin(), reversed.rend());

  // The sections come in the writer's order; a group of records before a section it follows
  // there, or a second group of one kind, stands out of its section and says why.
  out.train_order.clear();
  std::vector<bool> seen(4, false);
  std::size_t latest = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Node& node = nodes[order[k]];
    TrainItem item{node.kind, node.index, ""};
    const auto kind = static_cast<std::size_t>(node.kind);
    const bool new_group = k == 0 || nodes[order[k - 1]].kind != node.kind;
    if (new_group && (seen[kind] || latest > kind)) {
      item.note = std::string(kind_words(node.kind)) +
                  " out of their section: written in this order so that each cell keeps the "
                  "approach code of the item written last";
    }
    seen[kind] = true;
    latest = std::max(latest, kind);
    out.train_order.push_back(std::move(item));
  }
}

RecoveredSources recover_sources(const TrackGrid& grid, const ScenarioTable& table,
                                 const PlanAccess& plan) {
  RecoveredSources out;
  out.scenario_name = name_for_files(table[k_line_identity_slot].text);
  out.train_code = name_for_files(table[k_train_identity_slot].text);
  out.with_plan = static_cast<bool>(plan.point);
  recover_line(grid, table, plan, out);
  recover_train(grid, table, out);
  order_train_records(grid, out);
  return out;
}

}  // namespace scenario::tool
