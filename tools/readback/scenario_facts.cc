/*
 * Derives the facts of a built scenario in one pass over its table, its grid cells and, when
 * given, its plan. Used slot texts come first, then one item per non-empty cell and one approach
 * fact per coded cell; signals and stations are then read from those items and approach facts.
 * Slowdowns must be read before the signal markers, because the exit markers follow each
 * slowdown's end. Items, signals and texts are pushed in rising cell or slot order, which the
 * binary searches in `item_at`, `text_of` and the signal lookups rely on. Per-cell stretch values
 * end as runs, and terrain runs also become mountain spans.
 */
#include "readback/scenario_facts.h"

#include <algorithm>

#include "model/track_cell.h"
#include "platform/windows_1252.h"

namespace scenario::tool {
namespace {

constexpr std::int64_t k_cell_m = 50;
/// A slowdown's warning board stands 1200 m, 24 cells, before its start.
constexpr std::int64_t k_warning_cells = 24;

// Linear search by name; a field the list lacks reads as 0, the same as a stored 0.
std::int64_t field(const std::vector<Field>& fields, const char* name) {
  for (const auto& [n, v] : fields) {
    if (n == name) {
      return v;
    }
  }
  return 0;
}

/// Runs of one member over cells [0, end).
template <typename Stored, typename Value>
std::vector<ValueRun> runs_of(std::span<const TrackCell> cells, std::int64_t end, Stored stored,
                              Value value, bool skip_zero) {
  // Extends the last run only while the stored value repeats in the very next cell. With
  // skip_zero, a 0 starts no run, so stored 8, 8, 0, 8 gives runs [0, 1] and [3, 3]. A run's
  // converted value is taken from its first cell.
  std::vector<ValueRun> out;
  for (std::int64_t i = 0; i < end; ++i) {
    const TrackCell& c = cells[static_cast<std::size_t>(i)];
    const std::int64_t s = stored(c);
    if (!out.empty() && out.back().stored == s && out.back().last_cell + 1 == i) {
      out.back().last_cell = i;
    } else if (!(skip_zero && s == 0)) {
      out.push_back({i, i, s, value(c)});
    }
  }
  return out;
}

// Codes 81 to 84 are tried as a station first: code 83 needs a station marker 3 cells on. Any code
// that does not name a station then falls through to the signal reading.
ApproachFact read_approach(const TrackGrid& grid, std::int64_t cell, std::uint8_t code) {
  ApproachFact a{cell, code, ApproachFact::Announces::nothing, 0, 0, 0};
  const auto kind_at = [&](std::int64_t i) -> const TrackCell* {
    return grid.contains(i) ? &grid.at(i) : nullptr;
  };
  if (code >= 81 && code <= 84) {
    const int h = code - 80;
    if (const TrackCell* m = kind_at(cell + h); m && m->kind == k_kind_station_marker) {
      a.announces = ApproachFact::Announces::station;
      a.target_cell = cell + h;
      a.cells_before = h;
      a.station_slot = m->value_a;
      return a;
    }
  }
  // Signal reading: code 72 gives b = 2, so a signal 4 cells on whose value_d ends in the digit 7.
  const int b = code % 10;
  if (b >= 1 && b <= 4) {
    if (const TrackCell* s = kind_at(cell + 2 * b); s && s->kind == k_kind_signal) {
      if (s->value_d % 10 == code / 10) {
        a.announces = ApproachFact::Announces::signal;
        a.target_cell = cell + 2 * b;
        a.cells_before = 2 * b;
      }
    }
  }
  return a;
}

// Copies the record's fields and the cell's opening delay, then checks whether packing the fields
// reproduces the cell's members.
SignalFact read_signal(const ItemFact& item, const TrackCell& cell) {
  SignalFact s;
  s.cell = item.cell;
  s.position_m = item.position_m;
  const auto& f = item.values;
  s.s1 = field(f, "s1");
  s.d1 = field(f, "d1");
  s.s2 = field(f, "s2");
  s.d2 = field(f, "d2");
  s.s3 = field(f, "s3");
  s.d3 = field(f, "d3");
  s.rapp = field(f, "rapp");
  s.sx = field(f, "sx");
  s.dx = field(f, "dx");
  s.tempo = cell.open_delay;
  // The members the record's values pack into, compared with what the cell holds.
  s.record_builds_cell = s.s1 * 10 + s.d1 == cell.value_a && s.s2 * 10 + s.d2 == cell.value_b &&
                         s.s3 * 10 + s.d3 == cell.value_c &&
                         s.rapp * 10 + s.sx * 3 + s.dx == cell.value_d &&
                         (s.sx == 2 || cell.open_delay == 0) && s.dx >= 0 && s.dx <= 2 &&
                         s.d1 >= 0 && s.d1 <= 9 && s.d2 >= 0 && s.d2 <= 9 && s.d3 >= 0 && s.d3 <= 9;
  // The record text is built even when record_builds_cell is false, so it is then only the nearest
  // reading.
  s.record = "segnale " + std::to_string(s.position_m) + ": sx " + std::to_string(s.sx) + ", s " +
             std::to_string(s.s1) + " " + std::to_string(s.s2) + " " + std::to_string(s.s3) +
             ", rapp " + std::to_string(s.rapp) + ", dx " + std::to_string(s.dx) + ", d " +
             std::to_string(s.d1) + " " + std::to_string(s.d2) + " " + std::to_string(s.d3) +
             ", tempo " + std::to_string(s.tempo);
  return s;
}

/// The kind-12 cells among `cells` (inside the grid), in the order given.
std::vector<std::int64_t> speed_markers_among(const TrackGrid& grid,
                                              std::initializer_list<std::int64_t> cells) {
  // Cells outside the grid are skipped, so the result may be shorter than the list and keeps its
  // order.
  std::vector<std::int64_t> out;
  for (std::int64_t c : cells) {
    if (grid.contains(c) && grid.at(c).kind == k_kind_speed_marker) {
      out.push_back(c);
    }
  }
  return out;
}

// Keeps the first-seen order and drops repeats; the lists are a handful of cells long.
void add_unique(std::vector<std::int64_t>& to, const std::vector<std::int64_t>& cells) {
  for (std::int64_t c : cells) {
    if (std::find(to.begin(), to.end(), c) == to.end()) {
      to.push_back(c);
    }
  }
}

// A slowdown's end is searched for only up to the next start; without an end it keeps the start's
// cell and metre.
void read_slowdowns(const TrackGrid& grid, ScenarioFacts& f) {
  const auto& items = f.items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind != k_kind_slowdown_start) {
      continue;
    }
    const ItemFact& start = items[i];
    SlowdownFact s;
    s.start_cell = start.cell;
    s.start_m = start.position_m;
    s.end_cell = start.cell;
    s.end_m = start.position_m;
    s.speed_kmh = field(start.values, "speed_kmh");
    s.d_v = field(start.values, "d_v");
    s.f_tt = field(start.values, "f_tt");
    for (std::size_t j = i + 1; j < items.size() && items[j].kind != k_kind_slowdown_start; ++j) {
      if (items[j].kind == k_kind_slowdown_end) {
        s.end_cell = items[j].cell;
        s.end_m = items[j].position_m;
        s.has_end = true;
        break;
      }
    }
    // The warning board counts only in exactly this cell, 24 before the start; its approach cells
    // are then looked for among the five cells below it, nearest first.
    const std::int64_t w = s.start_cell - k_warning_cells;
    if (const ItemFact* board = f.item_at(w); board && board->kind == k_kind_warning_board) {
      s.warning_cell = w;
      s.warning_m = board->position_m;
      s.warning_speed_kmh = field(board->values, "speed_kmh");
      for (std::int64_t c = w - 1; c >= w - 5; --c) {
        if (const ItemFact* a = f.item_at(c); a && a->kind == k_kind_warning_approach) {
          s.approach_cells.push_back(c);
        }
      }
    }
    // For a start at cell 100 ending at 110: cells 95, 94, 93, 89, 88, 87, 82, 81, 80, then 101 to
    // 111, each kept only if it holds a speed marker.
    const std::int64_t c = s.start_cell;
    s.marker_cells = speed_markers_among(
        grid, {c - 5, c - 6, c - 7, c - 11, c - 12, c - 13, c - 18, c - 19, c - 20});
    for (std::int64_t k = c + 1; k <= s.end_cell + 1; ++k) {
      add_unique(s.marker_cells, speed_markers_among(grid, {k}));
    }
    f.slowdowns.push_back(std::move(s));
  }
}

/// The automatic marker pass's markers for signals: before a warning board (rule of the look-
/// back) and after a slow slowdown's end (the exit marker).
void read_signal_markers(const TrackGrid& grid, ScenarioFacts& f) {
  // Binary search by cell; signals are ascending because they were taken from items in cell order.
  auto signal_at = [&](std::int64_t cell) -> SignalFact* {
    const auto it =
        std::lower_bound(f.signals.begin(), f.signals.end(), cell,
                         [](const SignalFact& s, std::int64_t c) { return s.cell < c; });
    return it != f.signals.end() && it->cell == cell ? &*it : nullptr;
  };
  for (const ItemFact& item : f.items) {
    if (item.kind != k_kind_warning_board) {
      continue;
    }
    // Every signal 1 to 20 cells before a warning board, never below cell 3, gets the markers in
    // the two cells before it.
    for (std::int64_t a = item.cell - 1; a >= item.cell - 20 && a >= 3; --a) {
      if (SignalFact* s = signal_at(a)) {
        add_unique(s->marker_cells, speed_markers_among(grid, {a - 1, a - 2}));
      }
    }
  }
  // Slowdowns of 110 km/h or more get no exit marker.
  for (const SlowdownFact& sd : f.slowdowns) {
    if (sd.speed_kmh >= 110) {
      continue;
    }
    // Only the first signal from the end cell to 12 cells after it is given markers, hence the
    // break.
    for (std::int64_t t = sd.end_cell; t <= sd.end_cell + 12; ++t) {
      if (SignalFact* s = signal_at(t)) {
        add_unique(s->marker_cells, speed_markers_among(grid, {t - 1, t - 2}));
        break;
      }
    }
  }
}

}  // namespace

// The lambda captures the plan by reference, so the plan must outlive the returned access.
PlanAccess plan_access(const DecodedPlan& plan) {
  return {plan.last_metre(), [&plan](std::int64_t metre) -> std::optional<PlanPoint> {
            const auto p = profile_point(plan, metre);
            if (!p) {
              return std::nullopt;
            }
            return PlanPoint{p->first, p->second};
          }};
}

ScenarioFacts derive_facts(const LoadedScenario& s) {
  return derive_facts(s.grid, s.table, s.profile ? plan_access(*s.profile) : PlanAccess{});
}

// A reference to a function-local static empty string lets a missing slot still return a
// reference.
const std::string& ScenarioFacts::text_of(int slot) const {
  static const std::string k_none;
  const auto it = std::lower_bound(texts.begin(), texts.end(), slot,
                                   [](const SlotText& t, int s) { return t.slot < s; });
  // Texts are pushed in rising slot order, which this binary search needs.
  return it != texts.end() && it->slot == slot ? it->text : k_none;
}

// Items are pushed in rising cell order, which this binary search needs.
const ItemFact* ScenarioFacts::item_at(std::int64_t cell) const {
  const auto it = std::lower_bound(items.begin(), items.end(), cell,
                                   [](const ItemFact& i, std::int64_t c) { return i.cell < c; });
  return it != items.end() && it->cell == cell ? &*it : nullptr;
}

ScenarioFacts derive_facts(const TrackGrid& grid, const ScenarioTable& table,
                           const PlanAccess& plan) {
  ScenarioFacts f;
  f.scenario_name = windows_1252_to_utf8(table[k_line_identity_slot].text);
  f.train_code = windows_1252_to_utf8(table[k_train_identity_slot].text);
  f.line_length_m = table[k_general_slot].num_2;
  const auto cells = grid.cells();
  f.cell_count = static_cast<std::int64_t>(cells.size());
  // The last three cells hold no stretch values; clamped at 0 so a grid of fewer than three cells
  // gives no runs.
  f.valued_cells = std::max<std::int64_t>(f.cell_count - 3, 0);
  f.run_off_from_m = f.line_length_m;
  f.grid_end_m = f.cell_count * k_cell_m;
  // -1 marks the absence of a plan whenever no point function is set, whatever last_metre says.
  f.plan_last_metre = plan.point ? plan.last_metre : -1;
  f.chainage = chainage_of(table);

  for (std::size_t i = 0; i < table.size(); ++i) {
    // A text is listed only when non-empty and its slot is used, once per slot however many items
    // name it.
    if (!table[i].text.empty() && slot_role(table, i) != SlotRole::unused) {
      f.texts.push_back({static_cast<int>(i), windows_1252_to_utf8(table[i].text)});
    }
  }
  for (std::int64_t i = 0; i < f.cell_count; ++i) {
    const TrackCell& c = cells[static_cast<std::size_t>(i)];
    if (c.kind == k_kind_empty) {
      continue;
    }
    ItemFact item{i, item_position(c.kind, i), c.kind, kind_name(c.kind), item_fields(c), {}};
    const bool names_slot = c.kind == k_kind_station_marker || c.kind == k_kind_location_board;
    // A slot index outside the table is left unset on the item rather than kept.
    if (names_slot && c.value_a >= 0 && c.value_a < k_slot_count) {
      item.slot = c.value_a;
    }
    f.items.push_back(std::move(item));
  }
  for (std::int64_t i = 0; i < f.cell_count; ++i) {
    const std::uint8_t code = cells[static_cast<std::size_t>(i)].approach;
    if (code != 0) {
      f.approach.push_back(read_approach(grid, i, code));
    }
  }

  for (const ItemFact& item : f.items) {
    if (item.kind == k_kind_signal) {
      SignalFact s = read_signal(item, cells[static_cast<std::size_t>(item.cell)]);
      // Numbered in cell order from 1, so the number is the signal's place along the line.
      s.number = static_cast<int>(f.signals.size()) + 1;
      f.signals.push_back(std::move(s));
    }
  }
  // Only approach facts whose reading found a signal are attached to it.
  for (const ApproachFact& a : f.approach) {
    if (a.announces == ApproachFact::Announces::signal) {
      const auto it =
          std::lower_bound(f.signals.begin(), f.signals.end(), a.target_cell,
                           [](const SignalFact& s, std::int64_t c) { return s.cell < c; });
      if (it != f.signals.end() && it->cell == a.target_cell) {
        it->approach_cells.push_back(a.cell);
      }
    }
  }
  for (SignalFact& s : f.signals) {
    // Approach cells lie before their signal, so descending cell order puts the nearest one first.
    std::sort(s.approach_cells.rbegin(), s.approach_cells.rend());  // nearest first
  }

  for (const SlotView& v : table_view(table)) {
    if (v.role != SlotRole::station) {
      continue;
    }
    const ScenarioEntry& e = table[static_cast<std::size_t>(v.slot)];
    // A stored time of 0 stays empty, the way a station without a stop is told apart.
    StationFact s{v.slot,  v.text,       e.flag_a,     e.num_1, e.num_2,
                  e.num_3, std::nullopt, std::nullopt, {}};
    if (e.num_4 != 0) {
      s.time_s = e.num_4;
    }
    // The first marker along the line naming the slot becomes the station's marker cell.
    for (const ItemFact& item : f.items) {
      if (item.kind == k_kind_station_marker && item.slot == v.slot) {
        s.marker_cell = item.cell;
        break;
      }
    }
    for (const ApproachFact& a : f.approach) {
      // An approach cell counts only when it leads to this marker cell; a station without a marker
      // gets none, since the empty optional never equals a cell.
      if (a.announces == ApproachFact::Announces::station && a.station_slot == v.slot &&
          s.marker_cell == a.target_cell) {
        s.approach_cells.push_back(a.cell);
      }
    }
    std::sort(s.approach_cells.rbegin(), s.approach_cells.rend());
    f.stations.push_back(std::move(s));
  }

  // Must run after the items are complete and before read_signal_markers, which walks f.slowdowns.
  read_slowdowns(grid, f);
  read_signal_markers(grid, f);

  // Speed limit, gradient and adhesion runs stop at valued_cells, so the meaningless zeros of the
  // last three cells never form a run.
  f.speed_limit = runs_of(
      cells, f.valued_cells, [](const TrackCell& c) -> std::int64_t { return c.speed_limit; },
      speed_limit_kmh, false);
  f.gradient = runs_of(
      cells, f.valued_cells, [](const TrackCell& c) -> std::int64_t { return c.gradient; },
      gradient_per_mille, false);
  auto adhesion = [](const TrackCell& c) -> std::int64_t { return c.adhesion; };
  f.adhesion = runs_of(cells, f.valued_cells, adhesion, adhesion, false);
  auto terrain = [](const TrackCell& c) -> std::int64_t { return c.terrain; };
  // Terrain covers every cell but skips 0, so each run is a mountain span of one nonzero type.
  f.terrain = runs_of(cells, f.cell_count, terrain, terrain, true);
  for (const ValueRun& r : f.terrain) {
    MountainFact m{r.first_cell, r.last_cell, r.value, 0};
    // Counts the mountain markers inside each span by walking its cells.
    for (std::int64_t c = r.first_cell; c <= r.last_cell; ++c) {
      m.markers += cells[static_cast<std::size_t>(c)].kind == k_kind_mountain_marker ? 1 : 0;
    }
    f.mountains.push_back(m);
  }
  // Curves are read only when a point function exists; plan_curves sets curves_cut when it stops
  // at the cap.
  if (plan.point) {
    f.curves = plan_curves(plan, f.curves_cut);
  }
  return f;
}

}  // namespace scenario::tool
