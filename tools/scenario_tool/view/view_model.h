#pragma once

#include "readback/json_model.h"
#include "readback/load.h"
#include "readback/running_times.h"
#include "readback/scenario_facts.h"

namespace scenario::tool {

/// The page's model: the scenario's facts (ScenarioFacts) as JSON, and the plan in levels of
/// detail. It is the page's own compact form, not a `dump --json` document: a slot's text is
/// given once and items name their slot, an item's values follow the names its kind lists once,
/// and the plan is thinned to what a screen can show (`dump --json` keeps every point).
///
///   scenario  {name, train_code, files: {table, grid, profile}}
///   line      {length_m, cell_count, valued_cells, run_off_from_m, grid_end_m, plan_last_metre}
///   chainage  [{from_m, to_m (null: to the end), offset_m, slot}]: km = position + offset
///   texts     [{slot, text}]
///   kinds     [{kind, name, fields: [...]}]: the kinds present and their values' names
///   items     [{cell, position_m, kind, values: [...], slot?}]
///   signals   [{cell, position_m, number, record, builds, sx, tempo, approach_cells,
///               marker_cells}]
///   stations  [{slot, name, type, start_m, end_m, position_m, time_s, time, marker_cell,
///               approach_cells}]; time_s and time null for a station without a time
///   slowdowns [{start_cell, start_m, end_cell, end_m, has_end, speed_kmh, d_v, f_tt,
///               warning_cell, warning_m, warning_speed_kmh, approach_cells, marker_cells}]
///   approach  [[cell, code, announces ("signal", "station" or "nothing"), target_cell,
///               cells_before, slot]]
///   runs      {speed_limit, gradient, adhesion, terrain: {unit, runs: [[first_cell,
///               last_cell, stored, value]]}}
///   mountains [{first_cell, last_cell, type, markers}]
///   curves    [{start_m, end_m, curvature, radius_m, class, right, text}], curves_cut
///   cells     [[cell, kind, value_a, value_b, value_c, value_d, open_delay]] for every cell
///             where one of these is not 0 (the other members are in the runs and approach)
///   plan      {last_metre, levels: [{tolerance_m, pieces: [{delta_cm: [m0, x0, y0, dm, dx, dy,
///             ...]} or {points: [m, x, y, ...]}]}]} or null without a profile file: a piece's
///             vertices in centimetres, each from the one before, or (coordinates beyond 10^12 m)
///             in metres as they are
///   running_times {model, sections: [{from, to, from_m, to_m, from_time, to_time, scheduled,
///             least, estimate, estimate_time, verdict, curve: [m, km/h, m, km/h, ...]}]}: each
///             section between two timed stations with the train model's speed along it (times
///             as "52:33", "never" for a section no train gets through)
OrderedJson view_model(const LoadedScenario& scenario, const ScenarioFacts& facts,
                       const RunningTimes& times);

/// The page's model of a loaded scenario, with the facts and the running times of the default
/// train model derived from it (`watch`).
OrderedJson view_model(const LoadedScenario& scenario);

}  // namespace scenario::tool
