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

/// Every member of all 87 slots. Texts are given as UTF-8; a text that does not survive the trip
/// through UTF-8 (a byte the code page leaves unassigned) also carries "text_hex", its bytes.
OrderedJson table_slots_to_json(const ScenarioTable& table);

/// The two rows of the plan: {"x": [...], "y": [...]}, each element [tag, value] as the profile
/// file holds it: [0, null] (empty), [2, integer] or [5, real] (a real that is not a number or
/// infinite as "nan", "inf", "-inf"). `read_dump_document` (readback/dump_document.h) reads all
/// three back.
OrderedJson profile_points_to_json(const DecodedPlan& plan);

}  // namespace scenario::tool
