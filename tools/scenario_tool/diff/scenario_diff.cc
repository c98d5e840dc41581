/*
 * Compares two built scenarios and attributes each difference to the source record changes that
 * explain it. Both builds' sources are recovered and turned into claimed changes, each holding
 * claims over places. Table slots, grid cells and profile metres are then walked in that order,
 * and each differing place is offered to the claims through `Attribution`. A grid item difference
 * that no claim takes, at a speed marker no marker point wrote, goes to `automatic_markers`.
 * Anything still left is counted as unexplained. Cell spans are then turned into metres at 50 per
 * cell.
 */
#include "scenario_tool/diff/scenario_diff.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <set>

#include "scenario_tool/decompile/built_differences.h"
#include "scenario_tool/diff/diff_parts.h"

namespace scenario::tool {
namespace {

/// The member groups in which two cells differ.
std::uint8_t differing_groups(const TrackCell& a, const TrackCell& b) {
  // The item group bundles kind, the four values and open_delay, so a change in any of them sets
  // the same bit.
  std::uint8_t groups = 0;
  if (a.kind != b.kind || a.value_a != b.value_a || a.value_b != b.value_b ||
      a.value_c != b.value_c || a.value_d != b.value_d || a.open_delay != b.open_delay) {
    groups |= k_item;
  }
  groups |= a.approach != b.approach ? k_approach : 0;
  groups |= a.terrain != b.terrain ? k_terrain : 0;
  groups |= a.speed_limit != b.speed_limit ? k_speed : 0;
  groups |= a.gradient != b.gradient ? k_gradient : 0;
  groups |= a.adhesion != b.adhesion ? k_adhesion : 0;
  return static_cast<std::uint8_t>(groups);
}

/// A speed marker the automatic pass may have placed: one no marker point of its build writes.
bool automatic_marker(const TrackCell& cell, std::int64_t index, const RecoveredSources& r) {
  if (cell.kind != k_kind_speed_marker) {
    return false;
  }
  return std::none_of(r.marker_points.begin(), r.marker_points.end(),
                      [&](const MarkerPointRecord& m) { return m.cell == index; });
}

/// Hands each differing place to the changes that explain it.
class Attribution {
 public:
  Attribution(std::vector<ClaimedChange>& changes, ScenarioDiff& out)
      : changes_(changes), out_(out) {}

  /// Explains `groups` of the place by the claims that cover them; returns what is left.
  std::uint8_t explain(BuiltPlace place, std::uint8_t groups) {
    // Changes are tried in vector order, so an earlier change takes a shared group first. A claim
    // covers the place when it is in the same file and its range holds `place.first`. For example,
    // a grid claim 8..12 with item members, against cell 10 differing in item and speed, takes
    // item and leaves speed for later changes.
    for (ClaimedChange& c : changes_) {
      std::uint8_t taken = 0;
      for (const Claim& claim : c.claims) {
        if (claim.place.file == place.file && claim.place.first <= place.first &&
            claim.place.last >= place.first) {
          taken |= static_cast<std::uint8_t>(claim.members & groups);
        }
      }
      // A change gets the place only when it explained at least one of the remaining groups.
      if (taken != 0) {
        add_place(c.change, place);
        groups = static_cast<std::uint8_t>(groups & ~taken);
      }
      if (groups == 0) {
        break;
      }
    }
    return groups;
  }

  void unexplained(BuiltPlace place, std::string what) {
    // Every unexplained place is counted, but only the first k_most_unexplained (200) are kept
    // with their text.
    ++out_.unexplained_places;
    if (out_.unexplained.size() < k_most_unexplained) {
      out_.unexplained.push_back({place, std::move(what)});
    }
  }

  // Only the last stored place is consulted. A place right after it in the same file extends it
  // (4..6 then 7 gives 4..7), and a place inside it is dropped. So places must arrive in rising
  // order per file to stay merged.
  static void add_place(RecordChange& change, BuiltPlace place) {
    if (!change.places.empty()) {
      BuiltPlace& last = change.places.back();
      if (last.file == place.file && last.last + 1 == place.first) {
        last.last = place.last;
        return;
      }
      if (last.file == place.file && last.first <= place.first && last.last >= place.last) {
        return;
      }
    }
    change.places.push_back(place);
  }

 private:
  std::vector<ClaimedChange>& changes_;
  ScenarioDiff& out_;
};

void compare_grids(const BuiltFiles& a, const RecoveredSources& ra, const BuiltFiles& b,
                   const RecoveredSources& rb, Attribution& attribution, ScenarioDiff& out) {
  // `upper()` is a last index, since the loop includes it; cells past the shorter grid form one
  // tail place below.
  const std::int64_t common = std::min(a.grid.upper(), b.grid.upper());
  for (std::int64_t c = 0; c <= common; ++c) {
    const TrackCell& x = a.grid.at(c);
    const TrackCell& y = b.grid.at(c);
    std::uint8_t groups = differing_groups(x, y);
    if (groups == 0) {
      continue;
    }
    const BuiltPlace place{BinaryKind::grid, c, c};
    groups = attribution.explain(place, groups);
    // Only the item group can be put down to the automatic marker pass, and only after the claims
    // have had their turn.
    if ((groups & k_item) != 0 && (automatic_marker(x, c, ra) || automatic_marker(y, c, rb))) {
      Attribution::add_place(out.automatic_markers, place);
      groups = static_cast<std::uint8_t>(groups & ~k_item);
    }
    if (groups != 0) {
      attribution.unexplained(place, member_changes(x, y));
    }
  }
  if (a.grid.upper() != b.grid.upper()) {
    // The tail runs from the first cell only one build has to the larger last index. The message
    // counts cells, so last indices 99 and 119 read "cells 100 -> 120".
    const BuiltPlace rest{BinaryKind::grid, common + 1, std::max(a.grid.upper(), b.grid.upper())};
    if (attribution.explain(rest, k_all) != 0) {
      attribution.unexplained(rest, "cells " + std::to_string(a.grid.upper() + 1) + " -> " +
                                        std::to_string(b.grid.upper() + 1));
    }
  }
}

void compare_tables(const BuiltFiles& a, const BuiltFiles& b, Attribution& attribution) {
  for (std::size_t s = 0; s < a.table.size(); ++s) {
    if (a.table[s] == b.table[s]) {
      continue;
    }
    // A table slot is compared as a whole, so all groups are offered to the claims.
    const BuiltPlace place{BinaryKind::table, static_cast<std::int64_t>(s),
                           static_cast<std::int64_t>(s)};
    if (attribution.explain(place, k_all) != 0) {
      attribution.unexplained(place, member_changes(a.table[s], b.table[s]));
    }
  }
}

bool same_point(const DecodedPlan& a, const DecodedPlan& b, std::int64_t m) {
  for (int row = 0; row < 2; ++row) {
    const PlanElement& x = a.at(row, m);
    const PlanElement& y = b.at(row, m);
    // Comparing bit patterns makes a NaN equal to an identical NaN and keeps 0.0 and -0.0 apart.
    if (x.tag != y.tag ||
        std::bit_cast<std::uint64_t>(x.value) != std::bit_cast<std::uint64_t>(y.value)) {
      return false;
    }
  }
  return true;
}

/// Runs of metres whose points differ.
void compare_plans(const BuiltFiles& a, const BuiltFiles& b, Attribution& attribution) {
  if (!a.plan || !b.plan) {
    // With a profile in only one build, its whole range 0..last_metre is one unexplained place;
    // with none in either, there is nothing to compare.
    if (a.plan || b.plan) {
      const std::int64_t last = (a.plan ? a.plan : b.plan)->last_metre();
      attribution.unexplained({BinaryKind::profile, 0, last},
                              a.plan ? "no profile file in B" : "no profile file in A");
    }
    return;
  }
  const std::int64_t common = std::min(a.plan->metres(), b.plan->metres());
  std::int64_t m = 0;
  while (m < common) {
    if (same_point(*a.plan, *b.plan, m)) {
      ++m;
      continue;
    }
    // The run grows over consecutive differing metres. If metres 3, 4 and 5 differ and 6 matches,
    // one place covers 3..5 and the scan resumes at 6.
    std::int64_t end = m;
    while (end + 1 < common && !same_point(*a.plan, *b.plan, end + 1)) {
      ++end;
    }
    const BuiltPlace run{BinaryKind::profile, m, end};
    if (attribution.explain(run, k_all) != 0) {
      attribution.unexplained(run, "the points differ");
    }
    m = end + 1;
  }
  if (a.plan->metres() != b.plan->metres()) {
    // Here `common` is a count of metres, so the first metre only one build has is `common`
    // itself, unlike the grid's `common + 1`.
    const BuiltPlace rest{BinaryKind::profile, common,
                          std::max(a.plan->last_metre(), b.plan->last_metre())};
    if (attribution.explain(rest, k_all) != 0) {
      attribution.unexplained(rest, "metres 0 to " + std::to_string(a.plan->last_metre()) +
                                        " -> 0 to " + std::to_string(b.plan->last_metre()));
    }
  }
}

}  // namespace

bool ScenarioDiff::equal() const {
  return changes.empty() && automatic_markers.places.empty() && unexplained_places == 0;
}

// Places of the same file as the one before are joined with ", " after the first one's
// `place_text`. A new file starts a part after "; ".
std::string places_text(const std::vector<BuiltPlace>& places) {
  std::string text;
  std::optional<BinaryKind> file;
  for (const BuiltPlace& p : places) {
    const std::string range = p.first == p.last
                                  ? std::to_string(p.first)
                                  : std::to_string(p.first) + " to " + std::to_string(p.last);
    if (file == p.file) {
      text += ", " + range;
    } else {
      text += (text.empty() ? "" : "; ") + place_text(p);
      file = p.file;
    }
  }
  return text;
}

ScenarioDiff diff_scenarios(const BuiltFiles& a, const BuiltFiles& b) {
  // A build without a profile gets a default PlanAccess for source recovery.
  const PlanAccess pa = a.plan ? plan_access(*a.plan) : PlanAccess{};
  const PlanAccess pb = b.plan ? plan_access(*b.plan) : PlanAccess{};
  const RecoveredSources ra = recover_sources(a.grid, a.table, pa);
  const RecoveredSources rb = recover_sources(b.grid, b.table, pb);
  std::vector<ClaimedChange> claimed = record_changes(a, ra, b, rb);
  ScenarioDiff out;
  out.automatic_markers.text =
      "speed markers of the automatic pass (it places them for the signals and slowdowns)";
  Attribution attribution(claimed, out);
  // Each file is walked in rising order, which lets `add_place` merge neighbouring places of a
  // change.
  compare_tables(a, b, attribution);
  compare_grids(a, ra, b, rb, attribution, out);
  compare_plans(a, b, attribution);
  for (ClaimedChange& c : claimed) {
    // Where it lies: its own cells in both builds too (a station moved spans both places).
    for (const Claim& claim : c.claims) {
      // Only whole-cell grid claims spanning at most 100 cells widen a change's span. At 50 m per
      // cell, cell 152 gives 7,600 m.
      if (claim.place.file == BinaryKind::grid && claim.members == k_all &&
          claim.place.last - claim.place.first < 100) {
        c.change.from_m = std::min(c.change.from_m, claim.place.first * 50);
        c.change.to_m = std::max(c.change.to_m, claim.place.last * 50);
      }
    }
    out.changes.push_back(std::move(c.change));
  }
  if (!out.automatic_markers.places.empty()) {
    // Grid cells were visited in rising order, so the first and last places bound the automatic
    // markers' span.
    out.automatic_markers.from_m = out.automatic_markers.places.front().first * 50;
    out.automatic_markers.to_m = out.automatic_markers.places.back().last * 50;
  }
  return out;
}

}  // namespace scenario::tool
