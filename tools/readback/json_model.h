#pragma once

#include <nlohmann/json.hpp>

#include "model/scenario_table.h"
#include "model/track_grid.h"
#include "output/decoded_plan.h"

namespace scenario::tool {

/// The documents the tool writes keep their members in the order they are put in (a cell's
/// members in the file's order, an item's values in the order they are decoded), for the person
/// who reads them; what it reads back may come in any order.
using OrderedJson = nlohmann::ordered_json;

/// Every member of every cell, in file order: [{"cell": 0, "kind": ..., "adhesion": ...}, ...].
OrderedJson grid_cells_to_json(const TrackGrid& grid);
/// The grid back from `grid_cells_to_json`. Throws std::runtime_error for a missing member or a
/// value outside its member's width.
TrackGrid grid_from_json(const nlohmann::json& cells);

/// Every member of all 87 slots. Texts are given as UTF-8; a text that does not survive the trip
/// through UTF-8 (a byte the code page leaves unassigned) also carries "text_hex", its bytes.
OrderedJson table_slots_to_json(const ScenarioTable& table);
ScenarioTable table_from_json(const nlohmann::json& slots);

/// The two rows of the plan: {"x": [...], "y": [...]}, each element [tag, value] as the profile
/// file holds it: [0, null] (empty), [2, integer] or [5, real] (a real that is not a number or
/// infinite as "nan", "inf", "-inf"). Reading back also takes the older plain elements (null, an
/// integer, a real), and whole numbers written as reals.
OrderedJson profile_points_to_json(const DecodedPlan& plan);
DecodedPlan profile_from_json(const nlohmann::json& points);

}  // namespace scenario::tool
