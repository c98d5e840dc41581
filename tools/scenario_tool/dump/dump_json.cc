/*
 * Turns one loaded binary file into a JSON object. dump_json writes the file's name, kind, how it
 * was read and its notes, then merges in the object that grid_json, table_json or profile_json
 * builds for that kind. Each of these puts a decoded view beside the raw members or points, which
 * come from grid_cells_to_json, table_slots_to_json and profile_points_to_json. File names and
 * notes go through utf8_text before they are stored.
 */
#include "scenario_tool/dump/dump_json.h"

#include "readback/describe.h"
#include "readback/display_text.h"
#include "readback/json_model.h"

namespace scenario::tool {
namespace {

using json = OrderedJson;

// Each field's name becomes a key; when a name appears twice in the list, the later value replaces
// the earlier one.
json fields_json(const std::vector<Field>& fields) {
  json out = json::object();
  for (const auto& [name, value] : fields) {
    out[name] = value;
  }
  return out;
}

json grid_json(const LoadedFile& file) {
  const TrackGrid& grid = *file.grid;
  // An item names its slot ("values": {"slot": 80}); the slot's text is given once, under
  // "slot_texts", however many items name it.
  const SlotTexts texts(file.table_beside.get());
  json items = json::array();
  // One flag per slot, indexed by the slot number an item names, marking the slots whose text
  // should be listed.
  std::vector<bool> named(static_cast<std::size_t>(k_slot_count), false);
  for (const GridItem& item : grid_items(grid)) {
    items.push_back({{"cell", item.cell},
                     {"position_m", item.position_m},
                     {"kind", item.kind},
                     {"item", item.name},
                     {"values", fields_json(item.fields)}});
    if (item.slot) {
      named[static_cast<std::size_t>(*item.slot)] = true;
    }
  }
  json slot_texts = json::object();
  for (std::int32_t slot = 0; slot < k_slot_count; ++slot) {
    // A slot is listed only when some item names it and its text is not empty; the key is the slot
    // number written as a string.
    if (named[static_cast<std::size_t>(slot)] && !texts.of(slot).empty()) {
      slot_texts[std::to_string(slot)] = texts.of(slot);
    }
  }
  json stretches = json::object();
  for (const Stretch& s : grid_stretches(grid)) {
    json runs = json::array();
    for (const Run& r : s.runs) {
      // Cells are 50 m each and to_m is the start of the cell after the last one, so cells 2 to 4
      // give from_m 100 and to_m 250.
      runs.push_back({{"first_cell", r.first_cell},
                      {"last_cell", r.last_cell},
                      {"from_m", r.first_cell * 50},
                      {"to_m", (r.last_cell + 1) * 50},
                      {"value", r.value}});
    }
    stretches[s.name] = {{"unit", s.unit}, {"runs", std::move(runs)}};
  }
  // Cell 1 holds the format marker in value_a and the integrity code in value_b; indexing it needs
  // at least two cells.
  const TrackCell& stamp = grid.cells()[1];
  return {{"cell_count", grid.cells().size()},   {"format_marker", stamp.value_a},
          {"integrity_code", stamp.value_b},     {"items", std::move(items)},
          {"slot_texts", std::move(slot_texts)}, {"stretches", std::move(stretches)},
          {"cells", grid_cells_to_json(grid)}};
}

json table_json(const LoadedFile& file) {
  json decoded = json::array();
  for (const SlotView& v : table_view(*file.table)) {
    json j = {
        {"slot", v.slot}, {"role", slot_role_name(v.role)}, {"values", fields_json(v.fields)}};
    if (!v.text.empty()) {
      j["text"] = v.text;
    }
    // Station slots also get their time, written as clock text from the slot's num_4.
    if (v.role == SlotRole::station) {
      j["time"] = clock_text((*file.table)[static_cast<std::size_t>(v.slot)].num_4);
    }
    decoded.push_back(std::move(j));
  }
  return {{"used_slots", std::move(decoded)}, {"slots", table_slots_to_json(*file.table)}};
}

json profile_json(const LoadedFile& file) {
  const ProfileSummary s = summarise_profile(*file.profile);
  json j = {{"last_metre", s.last_metre},
            {"line_length_m", s.line_length_m},
            {"computed_metres", s.computed_metres},
            {"path_length_m", s.path_length_m},
            {"total_curvature_deg", s.total_curvature_deg},
            {"net_turn_deg", s.net_turn_deg},
            {"points", profile_points_to_json(*file.profile)}};
  // The bounding box is written only when the summary's has_points is set.
  if (s.has_points) {
    j["bounding_box"] = {
        {"min_x", s.min_x}, {"max_x", s.max_x}, {"min_y", s.min_y}, {"max_y", s.max_y}};
  }
  return j;
}

}  // namespace

json dump_json(const LoadedFile& file) {
  // Any kind that is neither grid nor table is labelled "profile".
  json j = {{"file", utf8_text(file.path.filename().string())},
            {"kind", file.kind == BinaryKind::grid    ? "grid"
                     : file.kind == BinaryKind::table ? "table"
                                                      : "profile"},
            {"read_as", read_as_text(file)},
            {"notes", json::array()}};
  for (const std::string& note : file.notes) {
    j["notes"].push_back(utf8_text(note));
  }
  // update adds the kind's keys after file, kind, read_as and notes; a key with the same name as
  // one of those would replace it.
  switch (file.kind) {
    case BinaryKind::grid:
      j.update(grid_json(file));
      break;
    case BinaryKind::table:
      j.update(table_json(file));
      break;
    case BinaryKind::profile:
      j.update(profile_json(file));
      break;
  }
  return j;
}

}  // namespace scenario::tool
