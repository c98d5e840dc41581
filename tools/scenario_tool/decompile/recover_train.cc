#include <array>
#include <map>

#include "model/rounding.h"
#include "readback/describe.h"
#include "scenario_tool/decompile/recover_parts.h"

namespace scenario::tool {
namespace {

/// A slowdown's warning board stands 1200 m before its start; none for a start at 1500 m or less.
constexpr std::int64_t k_board_distance_m = 1200;
constexpr std::int64_t k_no_board_limit_m = 1500;
/// The speed of the automatic marker pass's markers.
constexpr std::int16_t k_pass_marker_value = 180;
/// Types from this one on put nothing in the grid; types 5 and 6 have no approach cells.
constexpr int k_first_unmarked_type = 25;

void add_limit(RecoveredSources& out, BinaryKind file, std::int64_t first, std::int64_t last,
               std::string reason) {
  out.limits.push_back({{file, first, last}, std::move(reason)});
}

void recover_general(const ScenarioTable& table, RecoveredSources& out) {
  TrainGeneral& g = out.train;
  g.braked_mass = table[k_general_slot].num_1;
  g.cars = table[k_general_slot].num_3;
  const ScenarioEntry& train = table[k_train_identity_slot];
  g.sand = train.word_1;
  g.hours = train.word_3;
  g.minutes = train.word_4;
  g.seconds = train.word_5;
}

bool short_halt(std::int64_t type) {
  return type == 5 || type == 6;
}

/// The station of slot `slot` as the record that builds it: its length from the extent, byte_3
/// and byte_4 as the reader must read them to keep or clear them as stored.
StationRecord recover_station(const TrackGrid& grid, const ScenarioTable& table, int slot,
                              RecoveredSources& out) {
  const ScenarioEntry& e = table[static_cast<std::size_t>(slot)];
  const bool first = slot == k_first_station_slot;
  const std::int64_t p = e.num_3;
  const std::int64_t type = e.flag_a;
  auto limit = [&](const std::string& why) {
    add_limit(out, BinaryKind::table, slot, slot, "station " + std::to_string(slot) + ": " + why);
  };
  std::int64_t length = 0;
  std::int64_t byte_3 = e.byte_3;
  if (short_halt(type) || type == 7 || type == 8) {
    length = p - e.num_1;
    const std::int64_t end = short_halt(type) ? p + 150 : p + length;
    if (e.num_2 != end) {
      limit("a station of type " + std::to_string(type) + " ends at " + std::to_string(end) +
            " m, not at " + std::to_string(e.num_2) + " m");
    }
    if (e.byte_3 != 0) {
      limit("a station of type " + std::to_string(type) + " keeps no byte_3");
    }
  } else {
    length = 2 * (p - e.num_1);
    const std::int64_t widened = e.num_2 - (p + length / 2);
    if (widened == 50 && e.byte_3 == 0) {
      byte_3 = 1;  // widens the extent; the first station's byte_3 is then cleared
      if (!first) {
        limit(
            "its extent ends 50 m beyond half its length, which only a byte_3 other than 0 "
            "gives, and byte_3 is 0");
      }
    } else if (widened != (e.byte_3 != 0 ? 50 : 0)) {
      limit("its extent " + std::to_string(e.num_1) + " to " + std::to_string(e.num_2) +
            " m is not one a position and a length give");
    }
  }
  if (!is_multiple_of(p, 50)) {
    limit("its position is not a multiple of 50 m (error 8)");
  }
  if (!is_multiple_of(length, 100)) {
    limit("its length " + std::to_string(length) + " m is not a multiple of 100 m (error 9)");
  }
  if (e.byte_4 != 0 && (length < 600 || first)) {
    limit("byte_4 is " + std::to_string(e.byte_4) +
          " where the reader clears it (a station shorter than 600 m, or the first)");
  }
  std::int64_t hours = 0;
  std::int64_t minutes = 0;
  std::int64_t seconds = e.num_4;
  if (e.num_4 >= 0) {
    hours = e.num_4 / 3600;
    minutes = e.num_4 / 60 % 60;
    seconds = e.num_4 % 60;
  }
  StationRecord station;
  station.values = {p,        type,     length,   e.flag_b, e.byte_4, byte_3, e.word_1, e.word_2,
                    e.byte_1, e.word_3, e.word_4, e.word_5, e.byte_2, hours,  minutes,  seconds};
  station.name = e.text;
  station.slot = slot;
  if (const std::string problem = text_problem(e.text); !problem.empty()) {
    limit("its name " + problem);
  }
  if (type < k_first_unmarked_type) {
    const std::int64_t marker = e.num_2 / 50 - 1;
    station.marker_cell = marker;
    if (!short_halt(type)) {
      for (std::int64_t h = 1; h <= 4; ++h) {
        if (marker - h > 1 && grid.contains(marker - h)) {
          station.approach_cells.push_back(marker - h);
        }
      }
    }
  }
  return station;
}

void recover_stations(const TrackGrid& grid, const ScenarioTable& table, RecoveredSources& out) {
  int slot = k_first_station_slot;
  for (; slot <= k_first_board_slot &&
         slot_role(table, static_cast<std::size_t>(slot)) == SlotRole::station;
       ++slot) {
    out.stations.push_back(recover_station(grid, table, slot, out));
  }
  for (; slot <= k_first_board_slot; ++slot) {
    if (slot_role(table, static_cast<std::size_t>(slot)) == SlotRole::station) {
      add_limit(out, BinaryKind::table, slot, slot,
                "a station after an unused slot: stations take slots 1, 2, 3, ... in the order "
                "written");
    }
  }
  const std::size_t boards = out.location_boards.size();
  if (!out.stations.empty() && out.stations.size() + 1 >= k_first_board_slot - boards) {
    const int last = out.stations.back().slot;
    add_limit(out, BinaryKind::table, last, last,
              "the last station takes the last slot before the location boards' slots, and the "
              "reader stops there (error 10)");
  }
}

/// The x among the positions of start cell `start` whose warning board and approach cells fall
/// where the grid holds them (x mod 50 = 25 moves them by a cell); a multiple of 50 when the grid
/// tells none apart.
std::int64_t slowdown_start(const TrackGrid& grid, std::int64_t start, std::int16_t speed,
                            bool& with_board, bool& with_approach) {
  const std::int64_t plain = (start - 1) * k_cell_metres;
  std::optional<std::int64_t> found;
  for (std::int64_t x : {plain, plain - 25, plain + 25}) {
    if (point_item_cell(x) != start) {
      continue;
    }
    const bool board = x > k_no_board_limit_m;
    const std::int64_t w = point_item_cell(x - k_board_distance_m);
    const std::int64_t p = round_half_even(x - k_board_distance_m, 50);
    const bool board_there = board && grid.contains(w) && grid.at(w).kind == k_kind_warning_board &&
                             grid.at(w).value_a == speed;
    bool approach = board;
    for (std::int64_t i = 0; i < 4 && approach; ++i) {
      approach = grid.contains(p - i) && grid.at(p - i).kind == k_kind_warning_approach &&
                 grid.at(p - i).value_a == i + 1;
    }
    if (board == board_there && (!found || approach)) {
      found = x;
      with_board = board;
      with_approach = approach;
      if (approach || !board) {
        break;
      }
    }
  }
  if (!found) {
    with_board = plain > k_no_board_limit_m;
    with_approach = false;
    return plain;
  }
  return *found;
}

void recover_slowdowns(const TrackGrid& grid, RecoveredSources& out) {
  const std::int64_t upper = grid.upper();
  for (std::int64_t s = 0; s <= upper; ++s) {
    const TrackCell start = item_values(grid, s);
    if (start.kind != k_kind_slowdown_start) {
      continue;
    }
    // Its end is the first end cell after it, before the next start; without one, the end fell
    // in the start's own cell.
    std::int64_t e = s;
    for (std::int64_t k = s + 1; k <= upper && grid.at(k).kind != k_kind_slowdown_start; ++k) {
      if (grid.at(k).kind == k_kind_slowdown_end) {
        e = k;
        break;
      }
    }
    bool board = false;
    bool approach = false;
    const std::int64_t x = slowdown_start(grid, s, start.value_a, board, approach);
    SlowdownRecord record;
    record.values = {x,
                     start.value_a,
                     (e - 1) * k_cell_metres - x,
                     start.value_c,
                     approach ? 1 : 0,
                     start.value_b};
    record.start_cell = s;
    record.end_cell = e;
    if (board) {
      record.board_cell = point_item_cell(x - k_board_distance_m);
    }
    const TrackCell end = item_values(grid, e);
    if (e != s && (end.value_a != start.value_a || end.value_b != start.value_b ||
                   end.value_c != start.value_c)) {
      add_limit(
          out, BinaryKind::grid, e, e,
          "a slowdown's end cell holds other values than its start cell " + std::to_string(s));
    }
    out.slowdowns.push_back(record);
  }
}

/// The aspect groups sx x 3 + dx of the signals, by cell. value_d = rapp x 10 + aspect, so an
/// aspect is value_d's last digit, unless the approach codes the signal wrote (aspect x 10 + b,
/// in a byte, 2b cells before it) say it is more than 9. Each signal takes the aspect that gives
/// the codes of the most of its cells that no other item gives (a station's codes are certain),
/// its last digit when none does; as the others' aspects settle, so does its own.
std::map<std::int64_t, std::int64_t> signal_aspects(const TrackGrid& grid,
                                                    const RecoveredSources& out) {
  const std::int64_t upper = grid.upper();
  std::map<std::int64_t, std::int64_t> aspects;
  for (std::int64_t i = 0; i <= upper; ++i) {
    if (item_values(grid, i).kind == k_kind_signal) {
      aspects[i] = floor_mod(grid.at(i).value_d, 10);
    }
  }
  auto gives = [&](std::int64_t cell, std::int64_t aspect, std::int64_t b) {
    return grid.contains(cell - 2 * b) && grid.at(cell - 2 * b).approach == low8(aspect * 10 + b);
  };
  std::vector<bool> station_code(static_cast<std::size_t>(upper + 1), false);
  for (const StationRecord& s : out.stations) {
    for (std::int64_t c : s.approach_cells) {
      station_code[static_cast<std::size_t>(c)] = station_code[static_cast<std::size_t>(c)] ||
                                                  grid.at(c).approach == 80 + (*s.marker_cell - c);
    }
  }
  constexpr int k_rounds = 6;
  for (int round = 0; round < k_rounds; ++round) {
    std::vector<int> givers(static_cast<std::size_t>(upper + 1), 0);
    for (const auto& [cell, aspect] : aspects) {
      for (std::int64_t b = 1; b <= 4; ++b) {
        givers[static_cast<std::size_t>(std::max<std::int64_t>(cell - 2 * b, 0))] +=
            gives(cell, aspect, b) ? 1 : 0;
      }
    }
    bool changed = false;
    for (auto& [cell, aspect] : aspects) {
      // The cells whose code no other item gives, and the aspects they allow: 10 x aspect =
      // code - b (mod 256), so aspect = (code - b) / 2 x 77 (mod 128), as 77 x 5 = 1 (mod 128).
      std::array<bool, 5> open{};
      std::vector<std::int64_t> candidates = {aspect};
      for (std::int64_t b = 1; b <= 4; ++b) {
        const std::int64_t c = cell - 2 * b;
        if (!grid.contains(c) || station_code[static_cast<std::size_t>(c)]) {
          continue;
        }
        const int others = givers[static_cast<std::size_t>(c)] - (gives(cell, aspect, b) ? 1 : 0);
        open[static_cast<std::size_t>(b)] = others == 0;
        const std::int64_t code = grid.at(c).approach;
        if (others == 0 && floor_mod(code - b, 2) == 0) {
          candidates.push_back(floor_mod(floor_mod(code - b, 256) / 2 * 77, 128));
        }
      }
      // A structured binding is named in the lambda through a copy of its own: not every
      // compiler captures one.
      auto score = [&, at = cell](std::int64_t q) {
        int n = 0;
        for (std::int64_t b = 1; b <= 4; ++b) {
          n += open[static_cast<std::size_t>(b)] && gives(at, q, b) ? 1 : 0;
        }
        return n;
      };
      std::int64_t best = aspect;
      for (std::int64_t q : candidates) {
        // rapp x 10 must make up the rest of value_d in 16 bits: an even difference.
        if (score(q) > score(best) && floor_mod(grid.at(cell).value_d - q, 2) == 0) {
          best = q;
        }
      }
      if (best != aspect) {
        aspect = best;
        changed = true;
      }
    }
    if (!changed) {
      break;
    }
  }
  return aspects;
}

void recover_signals(const TrackGrid& grid, RecoveredSources& out) {
  for (const auto& [i, aspect] : signal_aspects(grid, out)) {
    const TrackCell c = item_values(grid, i);
    // rapp x 10 + aspect = value_d in 16 bits.
    const std::int64_t rest = c.value_d - aspect;
    std::int64_t rapp = rest / 10;
    if (rest % 10 != 0) {
      rapp = floor_mod(floor_mod(rest, 65536) / 2 * 19661, 32768);  // 19661 x 5 = 1 (mod 32768)
    }
    // Only sx 2 keeps an opening delay; a delay of 1 to 100 is raised to 101, so a stored 1 to
    // 100 comes from a tempo 256 higher (kept to its low byte).
    std::int64_t sx = aspect >= 0 && aspect <= 8 ? aspect / 3 : 0;
    std::int64_t tempo = 0;
    if (c.open_delay != 0) {
      sx = 2;
      tempo = c.open_delay <= 100 ? c.open_delay + 256 : c.open_delay;
    }
    const std::int64_t dx = aspect - 3 * sx;
    SignalRecord s;
    s.values = {(i - 1) * k_cell_metres,
                sx,
                floor_div(c.value_a, 10),
                floor_div(c.value_b, 10),
                floor_div(c.value_c, 10),
                rapp,
                dx,
                floor_mod(c.value_a, 10),
                floor_mod(c.value_b, 10),
                floor_mod(c.value_c, 10),
                tempo};
    s.cell = i;
    out.signals.push_back(s);
  }
}

/// The cells whose kind no record of the train or line source makes, or makes only with other
/// values.
void check_items(const TrackGrid& grid, RecoveredSources& out) {
  const std::int64_t upper = grid.upper();
  for (std::int64_t i = 0; i <= upper; ++i) {
    const TrackCell c = item_values(grid, i);
    switch (c.kind) {
      case k_kind_empty:
        if (c.value_a != 0 || c.value_b != 0 || c.value_c != 0 || c.value_d != 0 ||
            c.open_delay != 0) {
          add_limit(out, BinaryKind::grid, i, i, "values in a cell that holds no item");
        }
        break;
      case k_kind_station_marker:
        if (c.value_b != 0 || c.value_c != 0 || c.value_d != 0 || c.open_delay != 0) {
          add_limit(out, BinaryKind::grid, i, i,
                    "a station marker written over an item whose other values stay: the cell "
                    "does not tell which item it was");
        }
        break;
      case k_kind_marker_no_value:
        if (c.value_a != 0) {
          add_limit(out, BinaryKind::grid, i, i,
                    "a marker without value that holds a value: a marker point leaves the cell's "
                    "value as it was, 0");
        }
        break;
      case k_kind_speed_marker:
        if (i == 1) {
          add_limit(out, BinaryKind::grid, i, i,
                    "a speed marker in cell 1, where the format marker is stamped");
        }
        break;
      case k_kind_signal:
      case k_kind_slowdown_end:
      case k_kind_slowdown_start:
      case k_kind_warning_board:
      case k_kind_warning_approach:
      case k_kind_speed_board:
      case k_kind_mountain_marker:
      case k_kind_location_board:
        break;
      default:
        add_limit(out, BinaryKind::grid, i, i,
                  "kind " + std::to_string(c.kind) + ", which no record makes");
    }
  }
}

}  // namespace

std::vector<std::int64_t> ambiguous_markers(const TrackGrid& grid) {
  std::vector<std::int64_t> cells;
  const std::int64_t upper = grid.upper();
  for (std::int64_t i = 0; i <= upper; ++i) {
    if (grid.at(i).kind == k_kind_speed_marker && grid.at(i).value_a == k_pass_marker_value) {
      cells.push_back(i);
    }
  }
  return cells;
}

MarkerPointRecord marker_point_at(const TrackGrid& grid, std::int64_t cell) {
  const TrackCell& c = grid.at(cell);
  std::int64_t value = 0;
  if (c.kind == k_kind_speed_marker) {
    // A value above 0 keeps its low 16 bits: a stored 0 or below comes from one 65536 higher.
    value = c.value_a > 0 ? c.value_a : c.value_a + 65536;
  }
  return {cell * k_cell_metres, value, cell};
}

void recover_train(const TrackGrid& grid, const ScenarioTable& table, RecoveredSources& out) {
  recover_general(table, out);
  out.speed_limits = stretch_points(
      grid, [](const TrackCell& c) -> std::int64_t { return c.speed_limit; }, 0,
      [](std::int64_t stored) { return 5 * stored; });
  out.adhesion = stretch_points(
      grid, [](const TrackCell& c) -> std::int64_t { return c.adhesion; }, 0,
      [](std::int64_t stored) { return stored; });
  recover_stations(grid, table, out);
  recover_slowdowns(grid, out);
  recover_signals(grid, out);
  const std::int64_t upper = grid.upper();
  for (std::int64_t i = 0; i <= upper; ++i) {
    const TrackCell& c = grid.at(i);
    // Cell 1's value_a is the format marker: only a marker without value can stand there.
    const bool certain =
        c.kind == k_kind_marker_no_value ||
        (c.kind == k_kind_speed_marker && c.value_a != k_pass_marker_value && i != 1);
    if (certain) {
      out.marker_points.push_back(marker_point_at(grid, i));
    }
  }
  check_items(grid, out);
}

}  // namespace scenario::tool
