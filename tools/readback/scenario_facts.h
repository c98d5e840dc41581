#pragma once

// The facts a picture or a document of a built scenario needs, derived once from its grid, its
// scenario table and its plan: where the line's kilometres come from, what every item is, which
// cells belong to which signal, station or slowdown, where the curves lie. `plot`, `view` and
// every other reader of a build take them from here, so that they agree with each other.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/chainage.h"
#include "model/line_profile.h"
#include "model/scenario_table.h"
#include "model/track_grid.h"
#include "readback/describe.h"
#include "readback/load.h"

namespace scenario::tool {

/// How the facts read a plan, whatever holds it: its last metre (-1 for none) and the point at a
/// metre (nothing where a coordinate is empty; x to the right of the first direction of travel,
/// y along it). The facts read each metre once, in order.
struct PlanAccess {
  std::int64_t last_metre = -1;
  std::function<std::optional<PlanPoint>(std::int64_t metre)> point;
};

/// The plan of a decoded profile file; it must outlive the access.
PlanAccess plan_access(const DecodedPlan& plan);

// The line's kilometres (model/chainage.h), named here as the facts have always named them.
using ::scenario::Chainage;
using ::scenario::ChainageSpan;
using ::scenario::km_text;

/// One item of the grid, decoded. Positions follow the kind's index rule (`item_position`).
struct ItemFact {
  std::int64_t cell = 0;
  std::int64_t position_m = 0;
  std::uint8_t kind = 0;
  const char* kind_name = "";  // "signal", "speed-indicator board", ...
  std::vector<Field> values;   // split back as packed, named as `dump` names them
  /// The table slot whose text the item names (station marker, location board), when the slot
  /// exists; its text is in ScenarioFacts::texts, once however many items name it.
  std::optional<int> slot;
};

/// A text of the scenario table, as UTF-8.
struct SlotText {
  int slot = 0;
  std::string text;
};

/// What an approach code announces. A station's approach cells carry 80 + h, h cells before its
/// marker; a signal's carry (sx x 3 + dx) x 10 + b, 2b cells before it. An approach cell is the
/// station's when its marker stands h cells on, else the signal's when a signal whose sx and dx
/// give the code stands 2b cells on; otherwise it announces nothing the grid still holds.
struct ApproachFact {
  enum class Announces : std::uint8_t { nothing, station, signal };
  std::int64_t cell = 0;
  std::uint8_t code = 0;
  Announces announces = Announces::nothing;
  std::int64_t target_cell = 0;  // the station's marker cell or the signal's cell
  int cells_before = 0;          // how many cells before it
  int station_slot = 0;          // for a station
};

/// A signal read back as the record that builds its cell: "segnale 7600: sx 2, s 4 1 0, rapp 0,
/// dx 1, d 3 1 0, tempo 0". The position is the cell's ((cell - 1) x 50), the fields are split as
/// `dump` splits them, and `tempo` is the opening delay as stored (1 to 100 are stored as 101).
struct SignalFact {
  std::int64_t cell = 0;
  std::int64_t position_m = 0;
  int number = 0;  // 1 for the first signal along the line, 2 for the next, ...
  std::int64_t sx = 0, s1 = 0, s2 = 0, s3 = 0, rapp = 0, dx = 0, d1 = 0, d2 = 0, d3 = 0;
  std::int64_t tempo = 0;
  /// False when no record builds these members (an opening delay without sx 2, a value that
  /// does not split back): the record is then only the nearest reading.
  bool record_builds_cell = true;
  std::string record;
  /// Cells 2, 4, 6, 8 before it that still carry its approach code.
  std::vector<std::int64_t> approach_cells;
  /// Speed markers where the automatic marker pass places one for this signal: before a signal
  /// within 20 cells before a warning board, and before the first signal within 12 cells after
  /// the end of a slowdown slower than 110 km/h. The files do not tell them from an author's.
  std::vector<std::int64_t> marker_cells;
};

/// A station of the table (slots 1 to 80 used for more than a text).
struct StationFact {
  int slot = 0;
  std::string name;
  std::uint8_t type = 0;
  std::int64_t start_m = 0;  // the extent
  std::int64_t end_m = 0;
  std::int64_t position_m = 0;
  /// Seconds after midnight; nothing for a time of 0, which is what a station without a stop
  /// carries (the format has no other way to leave the time out).
  std::optional<std::int64_t> time_s;
  std::optional<std::int64_t> marker_cell;  // the kind-10 cell naming this slot
  std::vector<std::int64_t> approach_cells;
};

/// A slowdown: a start (kind 3) with the first end (kind 2) after it, before the next start; a
/// start without one (start and end in one cell) ends where it starts. Its warning board stands
/// 24 cells (1200 m) before the start, and its warning approach cells (kind 5) among the five
/// cells before the board.
struct SlowdownFact {
  std::int64_t start_cell = 0;
  std::int64_t start_m = 0;
  std::int64_t end_cell = 0;
  std::int64_t end_m = 0;
  bool has_end = false;
  std::int64_t speed_kmh = 0;
  std::int64_t d_v = 0;
  std::int64_t f_tt = 0;
  std::optional<std::int64_t> warning_cell;
  std::int64_t warning_m = 0;
  std::int64_t warning_speed_kmh = 0;
  std::vector<std::int64_t> approach_cells;  // nearest the board first
  /// Speed markers where the automatic pass places them for the slowdown: the three windows
  /// before the start (5 to 7, 11 to 13, 18 to 20 cells) and inside it up to the cell after
  /// its end.
  std::vector<std::int64_t> marker_cells;
};

/// A run of cells with the same stored value of one member, and that value in its unit.
struct ValueRun {
  std::int64_t first_cell = 0;
  std::int64_t last_cell = 0;
  std::int64_t stored = 0;
  std::int64_t value = 0;  // km/h, per mille, adhesion, mountain type, approach code
};

/// A mountain span: a run of cells with the same terrain type (not 0).
struct MountainFact {
  std::int64_t first_cell = 0;
  std::int64_t last_cell = 0;
  std::int64_t type = 0;
  int markers = 0;  // mountain markers (kind 11) within it
};

/// A curve of the plan, derived from its points: a curve step turns the direction of travel by
/// atan(w) each metre, so the curvature at a metre is the tangent of its turn. Metres whose
/// curvature is at least half the smallest class's (0.00005 per metre) are curved; neighbours
/// of one side whose curvature stays within 5 % of the first one's make one curve. Its class is
/// the one of the six (0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003 per metre) within 5 % of its
/// mean curvature, 0 when none is. `start_m` is the metre the turning starts from (the curve
/// record's start), `end_m` the last metre turned (start + length).
struct CurveFact {
  std::int64_t start_m = 0;
  std::int64_t end_m = 0;
  double curvature = 0;  // per metre, positive to the right
  double radius_m = 0;   // 1 / |curvature|
  int curve_class = 0;
  bool right = true;
};

/// The most curves the facts list; a plan that bends back and forth more often is cut there.
inline constexpr std::size_t k_max_curves = 50'000;

/// Everything above for one built scenario.
struct ScenarioFacts {
  std::string scenario_name;  // slot 85's text, UTF-8
  std::string train_code;     // slot 86's text
  std::int64_t line_length_m = 0;
  std::int64_t cell_count = 0;
  /// Stretch values (speed limit, gradient, adhesion) are written to cells 0 to U - 3; the last
  /// three cells hold none, and their stored 0 means nothing.
  std::int64_t valued_cells = 0;
  /// The run-off: from the line's end to the grid's end, 7000 m beyond it.
  std::int64_t run_off_from_m = 0;
  std::int64_t grid_end_m = 0;
  std::int64_t plan_last_metre = -1;  // -1: no plan

  Chainage chainage;
  std::vector<SlotText> texts;  // every used slot's non-empty text, by slot
  std::vector<ItemFact> items;  // by cell
  std::vector<SignalFact> signals;
  std::vector<StationFact> stations;  // by slot
  std::vector<SlowdownFact> slowdowns;
  std::vector<ApproachFact> approach;  // every cell with an approach code, by cell
  std::vector<ValueRun> speed_limit, gradient, adhesion;  // over the valued cells
  std::vector<ValueRun> terrain;                          // over every cell, 0 left out
  std::vector<MountainFact> mountains;
  std::vector<CurveFact> curves;
  bool curves_cut = false;  // more than k_max_curves

  /// The text of `slot`, or "" when it has none.
  const std::string& text_of(int slot) const;
  /// The item in `cell`, when it holds one.
  const ItemFact* item_at(std::int64_t cell) const;
};

/// Derives the facts. `plan` may be left without a point function (no plan).
ScenarioFacts derive_facts(const TrackGrid& grid, const ScenarioTable& table,
                           const PlanAccess& plan);

/// The facts of a scenario read back, with its plan when it has one.
ScenarioFacts derive_facts(const LoadedScenario& scenario);

/// The curves of a plan alone (as `derive_facts` finds them).
std::vector<CurveFact> plan_curves(const PlanAccess& plan, bool& cut);

/// Consecutive metres of a plan computed with one step: straight, or the curve step of one class
/// and side (a left-hand curve turns by the negated factor).
struct PlanStepRun {
  std::int64_t first_metre = 0;
  std::int64_t last_metre = 0;
  int curve_class = 0;  // 0: straight
  bool left = false;
};

/// How a plan's points came about, metre by metre and exactly: for each point from metre 2 on,
/// the step (straight, or one of the twelve signed curve steps) that gives it bit for bit from
/// the two points before it, as the build computes it. Unlike `plan_curves`, which reads curves
/// off the points within tolerances, this is what a line source must say to build the same plan.
struct PlanSteps {
  /// Metres 0 and 1 hold the starting points (0, 0) and (0, 1).
  bool starts = false;
  /// The runs of steps, together covering metres 2 to `last_computed`.
  std::vector<PlanStepRun> runs;
  /// The last metre with a point (1 when no step gave any; -1 without starting points).
  std::int64_t last_computed = -1;
  /// The metres no step explains (the first `k_max_unexplained`): a point that no step gives
  /// exactly, or a metre without one before the last with one. Steps go on from the points the
  /// steps give (the build computes each metre from its own two before), taking the step of the
  /// metre before for such a metre, so that one point edited in a file is one metre here.
  std::vector<std::int64_t> unexplained;
  std::size_t unexplained_count = 0;
  static constexpr std::size_t k_max_unexplained = 1000;
};

/// The steps of a plan (nothing to explain without a point function).
PlanSteps plan_steps(const PlanAccess& plan);

/// "right-hand curve of class 4 (radius about 1,000 m)": a curve told in words.
std::string curve_text(const CurveFact& curve);

}  // namespace scenario::tool
