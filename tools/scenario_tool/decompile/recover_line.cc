#include <algorithm>
#include <limits>
#include <optional>

#include "model/model_error.h"
#include "model/rounding.h"
#include "readers/progressive_ordina.h"
#include "scenario_tool/decompile/recover_parts.h"

namespace scenario::tool {
namespace {

/// Curve records compute no metre beyond this one.
constexpr std::int64_t k_last_curve_metre = 999'999;
/// A span starting at most this far after the previous one's end takes type 3.
constexpr std::int64_t k_mountain_join_m = 150;

void add_limit(RecoveredSources& out, BinaryKind file, std::int64_t first, std::int64_t last,
               std::string reason) {
  out.limits.push_back({{file, first, last}, std::move(reason)});
}

bool fits_32_bits(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

/// The three progressive entries in an order of uno, due and tre that the reader's ordering
/// turns into slots 81 to 83 as stored: tried with the ordering itself, the plain order first.
void recover_progressive(const ScenarioTable& table, RecoveredSources& out) {
  constexpr std::string_view k_words[] = {"uno", "due", "tre"};
  // As read, "tre" fills slot 81, "due" 82 and "uno" 83.
  constexpr std::size_t k_read_slot[] = {83, 82, 81};
  std::array<std::size_t, 3> from = {81, 82, 83};  // the stored slot each word takes its entry from
  std::array<ProgressiveEntry, 3> first_try{};
  bool first = true;
  do {
    std::array<ProgressiveEntry, 3> entries{};
    ScenarioTable read{};
    bool fits = true;
    for (std::size_t k = 0; k < 3; ++k) {
      const ScenarioEntry& e = table[from[k]];
      const std::int64_t second = std::int64_t{e.num_2} - (e.num_3 == 1 ? 100 : 0);
      entries[k] = {k_words[k], e.num_1, second, e.num_3};
      fits = fits && fits_32_bits(second);
      ScenarioEntry& r = read[k_read_slot[k]];
      r.num_1 = e.num_1;
      r.num_2 = static_cast<std::int32_t>(second);
      r.num_3 = e.num_3;
    }
    if (first) {
      first_try = entries;
      first = false;
    }
    if (!fits) {
      continue;
    }
    try {
      progressive_ordina(read);
    } catch (const ModelError&) {
      continue;
    }
    bool same = true;
    for (std::size_t slot = 81; slot <= 83; ++slot) {
      same = same && read[slot].num_1 == table[slot].num_1 &&
             read[slot].num_2 == table[slot].num_2 && read[slot].num_3 == table[slot].num_3;
    }
    if (same) {
      out.line.progressive = entries;
      return;
    }
  } while (std::next_permutation(from.begin(), from.end()));
  out.line.progressive = first_try;
  add_limit(out, BinaryKind::table, 81, 83,
            "no order of the three progressive entries comes out of the reader's ordering as "
            "these slots hold them");
}

void recover_general(const ScenarioTable& table, RecoveredSources& out) {
  LineGeneral& g = out.line;
  g.length = table[k_general_slot].num_2;
  recover_progressive(table, out);
  const ScenarioEntry& line = table[k_line_identity_slot];
  g.background_uno = line.num_1;
  g.background_tre = line.num_2;
  g.background_due = line.num_3;
  const ScenarioEntry& train = table[k_train_identity_slot];
  g.repetition_start = train.num_1;
  g.repetition_end = train.num_2;
  g.repetition_codes = train.num_3 == 9 ? 9 : 4;
  const bool codes_fit =
      train.num_2 == 0 ? train.num_3 == 0 : (train.num_3 == 4 || train.num_3 == 9);
  if (!codes_fit) {
    add_limit(out, BinaryKind::table, k_train_identity_slot, k_train_identity_slot,
              "signal repetition's codes (num_3) are " + std::to_string(train.num_3) +
                  ": the record gives 4 or 9, and 0 when its end is 0");
  }
  if (!is_multiple_of(train.num_1, 50) || !is_multiple_of(train.num_2, 50)) {
    add_limit(out, BinaryKind::table, k_train_identity_slot, k_train_identity_slot,
              "signal repetition's start and end must be multiples of 50 m (errors 3 and 4)");
  }
}

void recover_gradients(const TrackGrid& grid, RecoveredSources& out) {
  out.gradients = stretch_points(
      grid, [](const TrackCell& c) -> std::int64_t { return c.gradient; }, 100,
      [](std::int64_t stored) { return stored - 100; });
}

std::string metre_text(std::int64_t m) {
  return "metre " + std::to_string(m);
}

void recover_curves(const PlanAccess& plan, RecoveredSources& out) {
  if (!plan.point) {
    return;
  }
  const std::int64_t last = plan.last_metre;
  const std::int64_t grid_end_m = std::int64_t{50} * grid_upper_index(out.line.length);
  const PlanSteps steps = plan_steps(plan);
  if (!steps.starts) {
    add_limit(out, BinaryKind::profile, 0, last,
              "the plan does not start at (0, 0) and (0, 1), where every line source's plan "
              "starts");
    return;
  }
  for (const PlanStepRun& run : steps.runs) {
    if (run.curve_class == 0) {
      if (run.last_metre > last - 2) {
        add_limit(out, BinaryKind::profile, std::max(run.first_metre, last - 1), run.last_metre,
                  "straight metres beyond metre M - 2 (" + std::to_string(last - 2) +
                      "): only a curve reaches the plan's last two metres");
      }
      continue;
    }
    const CurveRecord curve{run.first_metre - 1, run.last_metre - run.first_metre + 1,
                            run.curve_class, run.left};
    if (curve.start + 100 > grid_end_m) {
      add_limit(out, BinaryKind::profile, run.first_metre, run.last_metre,
                "a curve starting at " + metre_text(curve.start) +
                    " lies within 100 m of the grid's end: the reader refuses it (error 15)");
    } else if (run.last_metre > k_last_curve_metre) {
      add_limit(out, BinaryKind::profile, std::max(run.first_metre, k_last_curve_metre + 1),
                run.last_metre,
                "curve records compute no metre beyond 999,999 (error 103); only the straight "
                "run to the plan's end does");
    }
    out.curves.push_back(curve);
  }
  for (const std::int64_t m : steps.unexplained) {
    add_limit(out, BinaryKind::profile, m, m,
              "no step gives the point of " + metre_text(m) +
                  " exactly from the two before it: neither a straight step nor a curve step of "
                  "any class or side");
  }
  if (steps.last_computed < last - 2) {
    add_limit(out, BinaryKind::profile, steps.last_computed + 1, last - 2,
              "the plan has no point from " + metre_text(steps.last_computed + 1) +
                  " on, while a line source's plan runs straight to metre M - 2 (" +
                  std::to_string(last - 2) + ")");
  }
}

/// A span of one run of terrain: its cells and whether it put mountain markers.
struct SpanPiece {
  std::int64_t first = 0;
  std::int64_t last = 0;
  bool markers = false;
};

/// The spans that give a run of cells of one terrain type its mountain markers. A span with
/// markers puts one on every fourth cell counted from its first where the cell held nothing (an
/// item placed later replaces it), so the markers tell where spans start: each group of markers
/// four cells apart comes from one span, which starts where its phase allows, as early as the
/// cells it passes over let it (a free cell on its phase would hold a marker).
std::vector<SpanPiece> span_pieces(const TrackGrid& grid, std::int64_t a, std::int64_t b,
                                   RecoveredSources& out) {
  auto free_cell = [&](std::int64_t c) { return grid.at(c).kind == k_kind_empty; };
  // Markers four cells apart with no free cell on their phase between them: one span's.
  std::vector<std::vector<std::int64_t>> groups;
  for (std::int64_t c = a; c <= b; ++c) {
    if (grid.at(c).kind != k_kind_mountain_marker) {
      continue;
    }
    bool same = !groups.empty() && (c - groups.back().back()) % 4 == 0;
    for (std::int64_t p = same ? groups.back().back() + 4 : c; p < c && same; p += 4) {
      same = !free_cell(p);
    }
    if (!same) {
      groups.emplace_back();
    }
    groups.back().push_back(c);
  }
  if (groups.empty()) {
    return {{a, b, false}};
  }
  // The first free cell on the phase of a span starting at `start`, from `from` on (b + 1: none).
  auto first_free_on_phase = [&](std::int64_t start, std::int64_t from) {
    for (std::int64_t c = from; c <= b; ++c) {
      if ((c - start + 1) % 4 == 0 && free_cell(c)) {
        return c;
      }
    }
    return b + 1;
  };
  std::vector<SpanPiece> pieces;
  std::int64_t cursor = a;
  for (const std::vector<std::int64_t>& group : groups) {
    // The earliest start on the group's phase whose phase cells before its first marker hold
    // items (a free one would hold a marker).
    const std::int64_t f = group.front();
    std::optional<std::int64_t> start;
    for (std::int64_t s = cursor + floor_mod(f - 3 - cursor, 4); s <= f - 3; s += 4) {
      if (first_free_on_phase(s, s) >= f) {
        start = s;
        break;
      }
    }
    if (!start) {
      add_limit(out, BinaryKind::grid, f, f,
                "a mountain marker that no span of the run of cells " + std::to_string(a) + " to " +
                    std::to_string(b) + " puts there");
      continue;
    }
    // The span before it ends before its first free phase cell after its last marker; a span
    // without markers fills what lies between.
    std::int64_t filled_to = cursor - 1;
    if (!pieces.empty()) {
      SpanPiece& before = pieces.back();
      before.last = std::min(*start - 1, first_free_on_phase(before.first, cursor) - 1);
      filled_to = before.last;
    }
    if (filled_to < *start - 1) {
      pieces.push_back({filled_to + 1, *start - 1, false});
    }
    pieces.push_back({*start, group.back(), true});
    cursor = group.back() + 1;
  }
  SpanPiece& last = pieces.back();
  last.last = first_free_on_phase(last.first, cursor) - 1;
  if (last.last < b) {
    pieces.push_back({last.last + 1, b, false});
  }
  return pieces;
}

void recover_mountains(const TrackGrid& grid, RecoveredSources& out) {
  const std::int64_t upper = grid.upper();
  std::vector<bool> in_span(static_cast<std::size_t>(upper + 1), false);
  std::int64_t previous_end = 0;
  bool any = false;
  for (std::int64_t a = 0; a <= upper;) {
    const std::uint8_t t = grid.at(a).terrain;
    std::int64_t b = a;
    while (b + 1 <= upper && grid.at(b + 1).terrain == t) {
      ++b;
    }
    if (t == 0) {
      a = b + 1;
      continue;
    }
    for (std::int64_t i = a; i <= b; ++i) {
      in_span[static_cast<std::size_t>(i)] = true;
    }
    for (const SpanPiece& piece : span_pieces(grid, a, b, out)) {
      const std::int64_t tipo = piece.markers ? t + 10 : (t <= 10 ? t : t - 256);
      const MountainSpan span{piece.first * k_cell_metres,
                              (piece.last + 1) * k_cell_metres,
                              tipo,
                              false,
                              piece.first,
                              piece.last};
      // A span starting 150 m or less after the previous one's end takes type 3: an empty span
      // between them keeps this one's type.
      if (any && span.inizio - previous_end <= k_mountain_join_m && t != 3) {
        out.mountains.push_back({0, -1000, 0, true, 0, -1});
      }
      if (span.inizio + 100 > upper * k_cell_metres) {
        add_limit(out, BinaryKind::grid, piece.first, piece.last,
                  "a mountain span starting within 100 m of the grid's end: the reader refuses "
                  "it (error 15)");
      }
      out.mountains.push_back(span);
      previous_end = span.fine;
      any = true;
    }
    a = b + 1;
  }
  for (std::int64_t i = 0; i <= upper; ++i) {
    if (grid.at(i).kind == k_kind_mountain_marker && !in_span[static_cast<std::size_t>(i)]) {
      add_limit(out, BinaryKind::grid, i, i,
                "a mountain marker outside every mountain span (a cell without terrain)");
    }
  }
}

void recover_boards(const TrackGrid& grid, const ScenarioTable& table, RecoveredSources& out) {
  const std::int64_t upper = grid.upper();
  for (std::int64_t i = 0; i <= upper; ++i) {
    const TrackCell c = item_values(grid, i);
    const std::int64_t position = (i - 1) * k_cell_metres;
    if (c.kind == k_kind_speed_board) {
      // value = round(vas x 20 + vad / 5): vas = 5 x (value / 100) and vad = 5 x (value mod 100)
      // give it exactly, and read back as the speeds of both sides for multiples of 5.
      SpeedBoardRecord board{position, {}, i};
      const std::int16_t values[] = {c.value_a, c.value_b, c.value_c};
      for (std::size_t k = 0; k < 3; ++k) {
        board.values[k] = 5 * floor_div(values[k], 100);
        board.values[4 + k] = 5 * floor_mod(values[k], 100);
      }
      board.values[3] = floor_div(c.value_d, 10);
      board.values[7] = floor_mod(c.value_d, 10);
      out.speed_boards.push_back(board);
    } else if (c.kind == k_kind_location_board) {
      const int slot = c.value_a;
      LocationBoardRecord board{position, "", slot, i};
      if (slot >= 1 && slot <= k_first_board_slot) {
        board.text = table[static_cast<std::size_t>(slot)].text;
        if (const std::string problem = text_problem(board.text); !problem.empty()) {
          add_limit(out, BinaryKind::table, slot, slot, "the board's text " + problem);
        }
      } else {
        add_limit(out, BinaryKind::grid, i, i,
                  "a location board naming slot " + std::to_string(slot) +
                      ": boards take slots 80, 79, ... in the order written");
      }
      out.location_boards.push_back(board);
    }
  }
  // The first board written takes slot 80, the next 79, and so on: boards go in that order.
  std::stable_sort(
      out.location_boards.begin(), out.location_boards.end(),
      [](const LocationBoardRecord& a, const LocationBoardRecord& b) { return a.slot > b.slot; });
  int expected = k_first_board_slot;
  bool along_line = true;
  for (std::size_t k = 0; k < out.location_boards.size(); ++k) {
    const LocationBoardRecord& board = out.location_boards[k];
    if (board.slot != expected) {
      add_limit(out, BinaryKind::grid, board.cell, board.cell,
                "the location board names slot " + std::to_string(board.slot) + " where the " +
                    std::to_string(k + 1) + ". board written takes slot " +
                    std::to_string(expected));
    }
    --expected;
    along_line = along_line && (k == 0 || out.location_boards[k - 1].cell < board.cell);
  }
  if (!along_line) {
    out.location_board_note =
        "boards in the order of their table slots (80 down): the first board written takes "
        "slot 80";
  }
}

}  // namespace

void recover_line(const TrackGrid& grid, const ScenarioTable& table, const PlanAccess& plan,
                  RecoveredSources& out) {
  recover_general(table, out);
  recover_gradients(grid, out);
  recover_curves(plan, out);
  recover_mountains(grid, out);
  recover_boards(grid, table, out);
}

}  // namespace scenario::tool
