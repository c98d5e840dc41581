/*
 * Compares the records recovered from two builds' sources and lists each change together with the
 * places in the built files it may explain. record_changes runs one comparer per kind of record in
 * a fixed order, each appending to a shared Changes builder that holds both builds, the chainage
 * of B's table for kilometre text, and the growing list. Most records are matched by a key through
 * keyed_changes; slowdowns are matched by index, signals by position plus a search for moves, and
 * gradient, speed and adhesion as runs of cells. Each change carries a metre range and claims on
 * grid cells, table slots or profile ranges, with cell claims narrowed to member groups.
 */
#include <algorithm>
#include <map>
#include <optional>

#include "model/chainage.h"
#include "readback/display_text.h"
#include "scenario_tool/diff/diff_parts.h"

namespace scenario::tool {
namespace {

// Each grid cell spans 50 metres, so a run of cells i to j-1 is reported over i*50 to j*50 m.
constexpr std::int64_t k_cell_m = 50;

/// "name a -> b" for each value that differs, joined by "; ".
template <std::size_t N>
std::string value_changes(const std::array<const char*, N>& names, const std::int64_t* a,
                          const std::int64_t* b, std::size_t first = 0) {
  // Starts at `first` so callers can skip element 0, which they report themselves. Example: names
  // {"end","type"}, a {500,2}, b {700,2} gives "end 500 -> 700".
  std::string text;
  for (std::size_t i = first; i < N; ++i) {
    if (a[i] != b[i]) {
      text += (text.empty() ? "" : "; ") + std::string(names[i]) + " " + std::to_string(a[i]) +
              " -> " + std::to_string(b[i]);
    }
  }
  return text;
}

std::string clock_text(std::int64_t h, std::int64_t m, std::int64_t s) {
  // Each part is zero-padded to two digits, e.g. 7, 5, 0 gives "07:05:00"; snprintf truncates
  // rather than writing past the buffer.
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(h),
                static_cast<long long>(m), static_cast<long long>(s));
  return text;
}

std::string quoted(const std::string& text_1252) {
  return "\"" + shown_1252(text_1252) + "\"";
}

// The bounds are ordered, so cells(8, 3) and cells(3, 8) both cover grid cells 3 to 8.
BuiltPlace cells(std::int64_t first, std::int64_t last) {
  return {BinaryKind::grid, std::min(first, last), std::max(first, last)};
}
BuiltPlace slot(std::int64_t s) {
  return {BinaryKind::table, s, s};
}

/// Builds the list of changes.
class Changes {
 public:
  // The chainage comes from B's table only, so kilometre text follows the second build.
  Changes(const BuiltFiles& a, const BuiltFiles& b) : a_(a), b_(b), km_(chainage_of(b.table)) {}

  ClaimedChange& add(std::string text, std::int64_t from_m, std::int64_t to_m) {
    // The range is stored ordered, from_m <= to_m; the claims start empty and are filled by the
    // caller through the returned reference.
    out_.push_back({{std::move(text), std::min(from_m, to_m), std::max(from_m, to_m), {}}, {}});
    return out_.back();
  }

  /// "over km 12.300 to 14.800", or in metres when the line has no kilometres.
  std::string over(std::int64_t from_m, std::int64_t to_m) const {
    // Kilometres are used only when both ends map to one; otherwise both ends are given in metres.
    const std::optional<std::int64_t> f = km_.at(from_m);
    const std::optional<std::int64_t> t = km_.at(to_m);
    if (f && t) {
      return "over km " + km_text(*f) + " to " + km_text(*t);
    }
    return "over " + in_metres(from_m) + " to " + in_metres(to_m);
  }

  const BuiltFiles& a() const { return a_; }
  const BuiltFiles& b() const { return b_; }
  // Moves the list out, leaving the builder empty.
  std::vector<ClaimedChange> take() { return std::move(out_); }

 private:
  const BuiltFiles& a_;
  const BuiltFiles& b_;
  Chainage km_;
  std::vector<ClaimedChange> out_;
};

void general_changes(const RecoveredSources& ra, const RecoveredSources& rb, Changes& out) {
  // Slot claims keep the default k_all, since member groups narrow only cell claims.
  auto table_slots = [](ClaimedChange& c, std::initializer_list<std::int64_t> slots) {
    for (std::int64_t s : slots) {
      c.claims.push_back({slot(s)});
    }
  };
  // Name and train code are compared together, and one change names both pairs; it claims table
  // slots 85 and 86 and the item members of cell 1.
  if (ra.scenario_name != rb.scenario_name || ra.train_code != rb.train_code) {
    ClaimedChange& c = out.add("scenario " + quoted(ra.scenario_name + " " + ra.train_code) +
                                   " -> " + quoted(rb.scenario_name + " " + rb.train_code),
                               0, 0);
    table_slots(c, {85, 86});
    c.claims.push_back({cells(1, 1), k_item});  // the integrity code
  }
  const LineGeneral& la = ra.line;
  const LineGeneral& lb = rb.line;
  if (la.length != lb.length) {
    ClaimedChange& c =
        out.add("line length " + in_metres(la.length) + " -> " + in_metres(lb.length),
                std::min(la.length, lb.length), std::max(la.length, lb.length));
    table_slots(c, {84, 85, 86});
    // A length change claims every cell up to the larger grid's upper bound and the whole profile,
    // with the int64 maximum as an open end.
    c.claims.push_back({cells(0, std::max(out.a().grid.upper(), out.b().grid.upper()))});
    c.claims.push_back({{BinaryKind::profile, 0, std::numeric_limits<std::int64_t>::max()}});
  }
  // Entries are compared by index over A's count, reading B's entry at the same index.
  for (std::size_t i = 0; i < la.progressive.size(); ++i) {
    const ProgressiveEntry& pa = la.progressive[i];
    const ProgressiveEntry& pb = lb.progressive[i];
    // second and flag are compared as second + 100 * flag, so second 5 with flag 1 and second 105
    // with flag 0 both read 105 and count as equal.
    if (pa.first != pb.first || pa.second + 100 * pa.flag != pb.second + 100 * pb.flag) {
      ClaimedChange& c =
          out.add("progressive entry " + std::to_string(i + 1) + ": " + in_metres(pa.first) +
                      " reads " + std::to_string(pa.second + 100 * pa.flag) + " -> " +
                      in_metres(pb.first) + " reads " + std::to_string(pb.second + 100 * pb.flag),
                  pa.first, pb.first);
      table_slots(c, {81, 82, 83});
    }
  }
  const std::array<const char*, 6> names = {"background uno",        "background due",
                                            "background tre",        "signal repetition start",
                                            "signal repetition end", "signal repetition codes"};
  const std::int64_t va[] = {la.background_uno,   la.background_due, la.background_tre,
                             la.repetition_start, la.repetition_end, la.repetition_codes};
  const std::int64_t vb[] = {lb.background_uno,   lb.background_due, lb.background_tre,
                             lb.repetition_start, lb.repetition_end, lb.repetition_codes};
  // All differing line values go into one change at metre 0, claiming slots 84 to 86.
  if (const std::string text = value_changes(names, va, vb); !text.empty()) {
    table_slots(out.add("line: " + text, 0, 0), {84, 85, 86});
  }
  const TrainGeneral& ta = ra.train;
  const TrainGeneral& tb = rb.train;
  const std::array<const char*, 3> train_names = {"braked mass", "cars", "sand"};
  const std::int64_t ga[] = {ta.braked_mass, ta.cars, ta.sand};
  const std::int64_t gb[] = {tb.braked_mass, tb.cars, tb.sand};
  std::string text = value_changes(train_names, ga, gb);
  // The clock is added as one item, e.g. "clock 08:00:00 -> 08:30:00", after any other train
  // values.
  if (ta.hours != tb.hours || ta.minutes != tb.minutes || ta.seconds != tb.seconds) {
    text += (text.empty() ? "" : "; ") + std::string("clock ") +
            clock_text(ta.hours, ta.minutes, ta.seconds) + " -> " +
            clock_text(tb.hours, tb.minutes, tb.seconds);
  }
  if (!text.empty()) {
    // Train changes claim slots 84 and 86 only.
    table_slots(out.add("train: " + text, 0, 0), {84, 86});
  }
}

/// A value along the line in each cell with stretch values, compared as runs of cells where the
/// pair (before, after) stays the same.
void stretch_changes(const char* what, const char* unit, std::uint8_t group,
                     std::int64_t (*value)(const TrackCell&), Changes& out) {
  const TrackGrid& ga = out.a().grid;
  const TrackGrid& gb = out.b().grid;
  // Cells from the smaller upper bound minus 2 onwards are not compared; e.g. upper bounds 100 and
  // 120 compare cells 0 to 97.
  const std::int64_t valued = std::min(ga.upper(), gb.upper()) - 2;
  std::int64_t i = 0;
  while (i < valued) {
    const std::int64_t va = value(ga.at(i));
    const std::int64_t vb = value(gb.at(i));
    // A run grows while both builds keep their values, so it ends where either one changes.
    // Example: A 10,10,10 and B 10,12,12 give an unreported run of cell 0, then cells 1 to 2
    // reported as 10 to 12.
    std::int64_t j = i + 1;
    while (j < valued && value(ga.at(j)) == va && value(gb.at(j)) == vb) {
      ++j;
    }
    if (va != vb) {
      ClaimedChange& c =
          out.add(std::string(what) + " from " + std::to_string(va) + " to " + std::to_string(vb) +
                      unit + " " + out.over(i * k_cell_m, j * k_cell_m),
                  i * k_cell_m, j * k_cell_m);
      // The claim's last cell is j - 1, since j is the first cell past the run.
      c.claims.push_back({cells(i, j - 1), group});
    }
    i = j;
  }
}

/// Records matched by a key; `describe` tells a record, `compare` what changed between two.
template <typename Record, typename Key, typename Describe, typename Compare, typename Claims>
void keyed_changes(const std::vector<Record>& a, const std::vector<Record>& b, Key key,
                   Describe describe, Compare compare, Claims claims, Changes& out) {
  // A multimap keeps duplicate keys in B; each record of A takes the first B record with its key
  // and erases it, so duplicates pair up in order.
  std::multimap<decltype(key(a.front())), const Record*> in_b;
  for (const Record& r : b) {
    in_b.emplace(key(r), &r);
  }
  for (const Record& r : a) {
    const auto it = in_b.find(key(r));
    // A record of A with no partner is reported as removed, with its own claims only.
    if (it == in_b.end()) {
      ClaimedChange& c = describe(r, false, out);
      claims(r, c);
      continue;
    }
    const Record& other = *it->second;
    in_b.erase(it);
    if (std::optional<std::pair<std::int64_t, std::string>> text = compare(r, other)) {
      // compare's position serves as both ends of the range, and the change claims the places of
      // both records.
      ClaimedChange& c = out.add(text->second, text->first, text->first);
      claims(r, c);
      claims(other, c);
    }
  }
  // Records of B left unpaired are reported as added, in key order.
  for (const auto& [k, r] : in_b) {
    ClaimedChange& c = describe(*r, true, out);
    claims(*r, c);
  }
}

void curve_changes(const RecoveredSources& ra, const RecoveredSources& rb, Changes& out) {
  auto claims = [](const CurveRecord& r, ClaimedChange& c) {
    // Every point after a curve's start is drawn from the ones before it.
    c.claims.push_back({{BinaryKind::profile, r.start, std::numeric_limits<std::int64_t>::max()}});
  };
  auto side = [](bool left) { return left ? "left-hand" : "right-hand"; };
  keyed_changes(
      ra.curves, rb.curves, [](const CurveRecord& r) { return r.start; },
      [&](const CurveRecord& r, bool added, Changes& o) -> ClaimedChange& {
        return o.add("plan: " + std::string(added ? "curve added at " : "curve removed at ") +
                         in_metres(r.start) + " (class " + std::to_string(r.curve_class) + ", " +
                         side(r.left) + ", " + in_metres(r.length) + " long)",
                     r.start, r.start + r.length);
      },
      [&](const CurveRecord& x,
          const CurveRecord& y) -> std::optional<std::pair<std::int64_t, std::string>> {
        std::string text;
        // Only B's new values are named, e.g. "plan: curve at 1,200 m now class 3, 400 m long".
        if (x.curve_class != y.curve_class) {
          text += "class " + std::to_string(y.curve_class);
        }
        if (x.left != y.left) {
          text += (text.empty() ? "" : ", ") + std::string(side(y.left));
        }
        if (x.length != y.length) {
          text += (text.empty() ? "" : ", ") + in_metres(y.length) + " long";
        }
        if (text.empty()) {
          return std::nullopt;
        }
        return std::pair{x.start, "plan: curve at " + in_metres(x.start) + " now " + text};
      },
      claims, out);
}

void mountain_changes(const RecoveredSources& ra, const RecoveredSources& rb, Changes& out) {
  auto claims = [](const MountainSpan& r, ClaimedChange& c) {
    // A mountain span claims the terrain and item members of its cells.
    c.claims.push_back({cells(r.first_cell, r.last_cell), k_terrain | k_item});
  };
  keyed_changes(
      ra.mountains, rb.mountains, [](const MountainSpan& r) { return r.inizio; },
      [](const MountainSpan& r, bool added, Changes& o) -> ClaimedChange& {
        return o.add(std::string(added ? "mountain span added: " : "mountain span removed: ") +
                         in_metres(r.inizio) + " to " + in_metres(r.fine) + ", type " +
                         std::to_string(r.tipo),
                     r.inizio, r.fine);
      },
      [](const MountainSpan& x,
         const MountainSpan& y) -> std::optional<std::pair<std::int64_t, std::string>> {
        const std::array<const char*, 2> names = {"end", "type"};
        const std::int64_t va[] = {x.fine, x.tipo};
        const std::int64_t vb[] = {y.fine, y.tipo};
        const std::string text = value_changes(names, va, vb);
        if (text.empty()) {
          return std::nullopt;
        }
        return std::pair{x.inizio, "mountain span at " + in_metres(x.inizio) + ": " + text};
      },
      claims, out);
}

void board_changes(const RecoveredSources& ra, const RecoveredSources& rb, Changes& out) {
  static constexpr std::array<const char*, 8> k_board_values = {"vas", "vbs", "vcs", "strisces",
                                                                "vad", "vbd", "vcd", "strisced"};
  keyed_changes(
      ra.speed_boards, rb.speed_boards, [](const SpeedBoardRecord& r) { return r.position; },
      [](const SpeedBoardRecord& r, bool added, Changes& o) -> ClaimedChange& {
        return o.add(std::string("speed-indicator board ") + (added ? "added at " : "removed at ") +
                         in_metres(r.position),
                     r.position, r.position);
      },
      [](const SpeedBoardRecord& x,
         const SpeedBoardRecord& y) -> std::optional<std::pair<std::int64_t, std::string>> {
        // The eight names cover values 0 to 7 of each board, all of which are compared.
        const std::string text = value_changes(k_board_values, x.values.data(), y.values.data());
        if (text.empty()) {
          return std::nullopt;
        }
        return std::pair{x.position,
                         "speed-indicator board at " + in_metres(x.position) + ": " + text};
      },
      [](const SpeedBoardRecord& r, ClaimedChange& c) {
        c.claims.push_back({cells(r.cell, r.cell)});
      },
      out);
  keyed_changes(
      ra.location_boards, rb.location_boards,
      [](const LocationBoardRecord& r) { return r.position; },
      [](const LocationBoardRecord& r, bool added, Changes& o) -> ClaimedChange& {
        return o.add(std::string("location board ") + quoted(r.text) +
                         (added ? " added at " : " removed at ") + in_metres(r.position),
                     r.position, r.position);
      },
      [](const LocationBoardRecord& x,
         const LocationBoardRecord& y) -> std::optional<std::pair<std::int64_t, std::string>> {
        // Boards are paired by position, so only a change of text is reported here.
        if (x.text == y.text) {
          return std::nullopt;
        }
        return std::pair{x.position, "location board at " + in_metres(x.position) + ": " +
                                         quoted(x.text) + " -> " + quoted(y.text)};
      },
      [](const LocationBoardRecord& r, ClaimedChange& c) {
        // A location board claims both its grid cell and its table slot.
        c.claims.push_back({cells(r.cell, r.cell)});
        c.claims.push_back({slot(r.slot)});
      },
      out);
}

void station_changes(const RecoveredSources& ra, const RecoveredSources& rb, Changes& out) {
  static constexpr std::array<const char*, 13> k_names = {
      "position", "type",    "length",  "value 1", "value 2", "value 3", "value 4",
      "value 5",  "value 6", "value 7", "value 8", "value 9", "value 10"};
  keyed_changes(
      ra.stations, rb.stations, [](const StationRecord& r) { return r.name; },
      [](const StationRecord& r, bool added, Changes& o) -> ClaimedChange& {
        return o.add("station " + shown_1252(r.name) + (added ? " added at " : " removed from ") +
                         in_metres(r.position()),
                     r.position(), r.position());
      },
      [](const StationRecord& x,
         const StationRecord& y) -> std::optional<std::pair<std::int64_t, std::string>> {
        std::string text;
        if (x.position() != y.position()) {
          text = " moved from " + in_metres(x.position()) + " to " + in_metres(y.position());
        }
        // Comparison starts at index 1, skipping the "position" name, since position is reported
        // separately; values 13 to 15 are read as hours, minutes and seconds.
        std::string fields = value_changes(k_names, x.values.data(), y.values.data(), 1);
        if (x.values[13] != y.values[13] || x.values[14] != y.values[14] ||
            x.values[15] != y.values[15]) {
          fields += (fields.empty() ? "" : "; ") + std::string("time ") +
                    clock_text(x.values[13], x.values[14], x.values[15]) + " -> " +
                    clock_text(y.values[13], y.values[14], y.values[15]);
        }
        if (!fields.empty()) {
          text += (text.empty() ? ": " : "; ") + fields;
        }
        // A change of slot alone is reported only when nothing else changed; otherwise it is not
        // named but is still covered by both records' slot claims.
        if (text.empty() && x.slot == y.slot) {
          return std::nullopt;
        }
        if (text.empty()) {
          text = ": slot " + std::to_string(x.slot) + " -> " + std::to_string(y.slot);
        }
        return std::pair{x.position(), "station " + shown_1252(x.name) + text};
      },
      [](const StationRecord& r, ClaimedChange& c) {
        c.claims.push_back({slot(r.slot)});
        // The marker cell is optional and is claimed with all member groups when present.
        if (r.marker_cell) {
          c.claims.push_back({cells(*r.marker_cell, *r.marker_cell)});
        }
        for (std::int64_t cell : r.approach_cells) {
          // Approach cells claim only the approach group.
          c.claims.push_back({cells(cell, cell), k_approach});
        }
      },
      out);
}

/// Signals matched by position; one removed and one added with the same fields elsewhere is a
/// signal moved.
void signal_changes(const RecoveredSources& ra, const RecoveredSources& rb, Changes& out) {
  static constexpr std::array<const char*, 11> k_names = {
      "position", "sx", "s1", "s2", "s3", "rapp", "dx", "d1", "d2", "d3", "tempo"};
  auto claims = [](const SignalRecord& r, ClaimedChange& c) {
    c.claims.push_back({cells(r.cell, r.cell)});
    // Its approach codes stand on the cells before it.
    c.claims.push_back({cells(std::max<std::int64_t>(r.cell - 12, 0), r.cell - 1), k_approach});
  };
  std::vector<const SignalRecord*> removed;
  std::vector<const SignalRecord*> added;
  // A std::map keeps one signal per position; emplace leaves the first B signal at a repeated
  // position.
  std::map<std::int64_t, const SignalRecord*> in_b;
  for (const SignalRecord& r : rb.signals) {
    in_b.emplace(r.position(), &r);
  }
  for (const SignalRecord& r : ra.signals) {
    const auto it = in_b.find(r.position());
    if (it == in_b.end()) {
      removed.push_back(&r);
      continue;
    }
    // Fields are compared from index 1, so a position difference is not reported here.
    const std::string text = value_changes(k_names, r.values.data(), it->second->values.data(), 1);
    if (!text.empty()) {
      ClaimedChange& c =
          out.add("signal at " + in_metres(r.position()) + ": " + text, r.position(), r.position());
      claims(r, c);
    }
    in_b.erase(it);
  }
  for (const auto& [position, r] : in_b) {
    added.push_back(r);
  }
  auto same_fields = [](const SignalRecord& x, const SignalRecord& y) {
    return std::equal(x.values.begin() + 1, x.values.end(), y.values.begin() + 1);
  };
  for (const SignalRecord* r : removed) {
    // A removed signal pairs with the first unused added signal that has the same fields from
    // index 1 and lies within 2000 m. Example: removed at 10,000 m and added at 11,500 m give
    // "signal moved from 10,000 m to 11,500 m".
    auto moved = std::find_if(added.begin(), added.end(), [&](const SignalRecord* n) {
      return n != nullptr && same_fields(*r, *n) && std::abs(n->position() - r->position()) <= 2000;
    });
    if (moved != added.end()) {
      ClaimedChange& c = out.add("signal moved from " + in_metres(r->position()) + " to " +
                                     in_metres((*moved)->position()),
                                 r->position(), (*moved)->position());
      claims(*r, c);
      claims(**moved, c);
      *moved = nullptr;
      continue;
    }
    // A removed signal with no partner within reach is reported on its own.
    claims(*r,
           out.add("signal removed at " + in_metres(r->position()), r->position(), r->position()));
  }
  for (const SignalRecord* r : added) {
    if (r != nullptr) {
      claims(*r,
             out.add("signal added at " + in_metres(r->position()), r->position(), r->position()));
    }
  }
}

void slowdown_changes(const RecoveredSources& ra, const RecoveredSources& rb, Changes& out) {
  static constexpr std::array<const char*, 6> k_names = {"start", "speed", "length",
                                                         "f_tt",  "f_ta",  "d_v"};
  auto claims = [](const SlowdownRecord& r, ClaimedChange& c) {
    // The claim starts 4 cells before the board cell when there is one, otherwise at the start
    // cell, clamped at 0, and runs to the end cell.
    const std::int64_t first = r.board_cell ? *r.board_cell - 4 : r.start_cell;
    c.claims.push_back({cells(std::max<std::int64_t>(first, 0), r.end_cell)});
  };
  // Slowdowns are paired by index, so inserting one early shows as changes to each one after it,
  // plus one added at the end.
  const std::size_t both = std::min(ra.slowdowns.size(), rb.slowdowns.size());
  for (std::size_t i = 0; i < both; ++i) {
    const SlowdownRecord& x = ra.slowdowns[i];
    const SlowdownRecord& y = rb.slowdowns[i];
    std::string text;
    // values[0] is the start.
    if (x.values[0] != y.values[0]) {
      text = "slowdown moved from " + in_metres(x.values[0]) + " to " + in_metres(y.values[0]);
    }
    const std::string fields = value_changes(k_names, x.values.data(), y.values.data(), 1);
    if (!fields.empty()) {
      // After a move, the other fields are appended with "; ".
      text +=
          text.empty() ? "slowdown at " + in_metres(x.values[0]) + ": " + fields : "; " + fields;
    }
    if (!text.empty()) {
      // The range runs from A's start to B's start, ordered by add.
      ClaimedChange& c = out.add(text, x.values[0], y.values[0]);
      claims(x, c);
      claims(y, c);
    }
  }
  // Extra slowdowns in A are reported as removed, extra ones in B as added.
  for (std::size_t i = both; i < ra.slowdowns.size(); ++i) {
    claims(ra.slowdowns[i], out.add("slowdown removed at " + in_metres(ra.slowdowns[i].values[0]),
                                    ra.slowdowns[i].values[0], ra.slowdowns[i].values[0]));
  }
  for (std::size_t i = both; i < rb.slowdowns.size(); ++i) {
    claims(rb.slowdowns[i], out.add("slowdown added at " + in_metres(rb.slowdowns[i].values[0]),
                                    rb.slowdowns[i].values[0], rb.slowdowns[i].values[0]));
  }
}

void marker_point_changes(const RecoveredSources& ra, const RecoveredSources& rb, Changes& out) {
  keyed_changes(
      ra.marker_points, rb.marker_points, [](const MarkerPointRecord& r) { return r.position; },
      [](const MarkerPointRecord& r, bool added, Changes& o) -> ClaimedChange& {
        // Marker points are paired by position, so only their value can differ within a pair.
        return o.add(std::string("marker point ") + (added ? "added at " : "removed at ") +
                         in_metres(r.position) + " (" + std::to_string(r.value) + ")",
                     r.position, r.position);
      },
      [](const MarkerPointRecord& x,
         const MarkerPointRecord& y) -> std::optional<std::pair<std::int64_t, std::string>> {
        if (x.value == y.value) {
          return std::nullopt;
        }
        return std::pair{x.position, "marker point at " + in_metres(x.position) + ": value " +
                                         std::to_string(x.value) + " -> " +
                                         std::to_string(y.value)};
      },
      [](const MarkerPointRecord& r, ClaimedChange& c) {
        c.claims.push_back({cells(r.cell, r.cell)});
      },
      out);
}

}  // namespace

std::vector<ClaimedChange> record_changes(const BuiltFiles& a, const RecoveredSources& ra,
                                          const BuiltFiles& b, const RecoveredSources& rb) {
  // The order of these calls fixes the order in which the changes are listed.
  Changes out(a, b);
  general_changes(ra, rb, out);
  curve_changes(ra, rb, out);
  stretch_changes(
      "gradient", " per mille", k_gradient,
      [](const TrackCell& c) -> std::int64_t { return c.gradient - 100; }, out);
  mountain_changes(ra, rb, out);
  board_changes(ra, rb, out);
  stretch_changes(
      "speed limit", " km/h", k_speed,
      [](const TrackCell& c) -> std::int64_t { return 5 * c.speed_limit; }, out);
  stretch_changes(
      "adhesion", "", k_adhesion, [](const TrackCell& c) -> std::int64_t { return c.adhesion; },
      out);
  station_changes(ra, rb, out);
  slowdown_changes(ra, rb, out);
  signal_changes(ra, rb, out);
  marker_point_changes(ra, rb, out);
  return out.take();
}

}  // namespace scenario::tool
