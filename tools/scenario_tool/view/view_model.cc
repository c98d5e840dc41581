/*
 * Builds the single ordered JSON model that the view page is drawn from. It uses a loaded
 * scenario, the facts derived from it and its running times. Most fact lists become arrays of
 * objects, while long lists (approach entries, value runs, grid cells) use positional arrays to
 * stay short. Item field names are given once per kind. The plan is sent as thinned levels in a
 * compact centimetre delta form. Running times carry their speed curves rounded to tenths. The
 * second overload derives the facts itself and times the sections with a default train model.
 */
#include "scenario_tool/view/view_model.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/track_cell.h"
#include "readback/display_text.h"
#include "scenario_tool/view/plan_levels.h"

namespace scenario::tool {
namespace {

using json = OrderedJson;

json optional_cell(const std::optional<std::int64_t>& cell) {
  // An absent cell becomes JSON null, so the key is always present.
  return cell ? json(*cell) : json(nullptr);
}

/// A piece of the plan for the page, in the shorter of two forms. Coordinates that a whole
/// number of centimetres holds (below 10^12 m; centimetres are finer than the finest level's
/// tolerance) go as {"delta_cm": [m0, x0, y0, dm, dx, dy, ...]}: the first vertex's metre and
/// coordinates in centimetres, then each vertex's differences from the one before. Any other
/// piece goes as {"points": [m, x, y, ...]}, coordinates in metres as they are.
json piece_json(const std::vector<PlanVertex>& piece) {
  // An empty piece passes this test and goes out as an empty delta array.
  const bool centimetres = std::all_of(piece.begin(), piece.end(), [](const PlanVertex& v) {
    return std::fabs(v.x) < 1e12 && std::fabs(v.y) < 1e12;
  });
  json flat = json::array();
  if (!centimetres) {
    for (const PlanVertex& v : piece) {
      flat.push_back(v.metre);
      flat.push_back(v.x);
      flat.push_back(v.y);
    }
    return {{"points", std::move(flat)}};
  }
  // The running values start at zero, so the first triple is absolute. For example, vertices (0 m,
  // 1.234, 5.0) and (10 m, 2.0, 5.5) give 123 and 500 cm, then 200 and 550 cm, so the array is [0,
  // 123, 500, 10, 77, 50].
  std::int64_t m = 0, x = 0, y = 0;
  for (const PlanVertex& v : piece) {
    const std::int64_t vx = std::llround(v.x * 100);
    const std::int64_t vy = std::llround(v.y * 100);
    flat.push_back(v.metre - m);
    flat.push_back(vx - x);
    flat.push_back(vy - y);
    m = v.metre;
    x = vx;
    y = vy;
  }
  return {{"delta_cm", std::move(flat)}};
}

json runs_json(const char* unit, const std::vector<ValueRun>& runs) {
  json list = json::array();
  for (const ValueRun& r : runs) {
    // Each run is a positional array: first cell, last cell, stored value, value.
    list.push_back({r.first_cell, r.last_cell, r.stored, r.value});
  }
  return {{"unit", unit}, {"runs", std::move(list)}};
}

const char* announces_name(ApproachFact::Announces a) {
  // Both `nothing` and any value not listed in the switch fall through to "nothing".
  switch (a) {
    case ApproachFact::Announces::signal:
      return "signal";
    case ApproachFact::Announces::station:
      return "station";
    case ApproachFact::Announces::nothing:
      break;
  }
  return "nothing";
}

// Items carry only their field values. The names are listed once per kind in `kinds`, taken from
// the first item of that kind and paired with the values by position. `emplace` keeps that first
// item, and the map orders the kinds by number.
json items_json(const ScenarioFacts& f, json& kinds) {
  std::map<int, const ItemFact*> first_of_kind;
  json items = json::array();
  for (const ItemFact& item : f.items) {
    first_of_kind.emplace(item.kind, &item);
    json values = json::array();
    for (const auto& v : item.values) {
      values.push_back(v.second);
    }
    json j = {{"cell", item.cell},
              {"position_m", item.position_m},
              {"kind", item.kind},
              {"values", std::move(values)}};
    // The slot key is present only for items that have one.
    if (item.slot) {
      j["slot"] = *item.slot;
    }
    items.push_back(std::move(j));
  }
  for (const auto& [kind, item] : first_of_kind) {
    json names = json::array();
    for (const auto& v : item->values) {
      names.push_back(v.first);
    }
    kinds.push_back({{"kind", kind}, {"name", item->kind_name}, {"fields", std::move(names)}});
  }
  return items;
}

json plan_json(const LoadedScenario& s) {
  // Without a profile there is no plan, and the key is null.
  if (!s.profile) {
    return nullptr;
  }
  json levels = json::array();
  // Levels come finest first, each with its tolerance so the page can choose one.
  for (const PlanLevel& level : plan_levels(plan_access(*s.profile))) {
    json pieces = json::array();
    for (const auto& piece : level.pieces) {
      pieces.push_back(piece_json(piece));
    }
    levels.push_back({{"tolerance_m", level.tolerance_m}, {"pieces", std::move(pieces)}});
  }
  return {{"last_metre", s.profile->last_metre()}, {"levels", std::move(levels)}};
}

/// A tenth, as the page needs it.
double tenth(double v) {
  return std::round(v * 10) / 10;
}

json running_times_json(const RunningTimes& times) {
  json sections = json::array();
  for (const RunningSection& r : times.sections) {
    json curve = json::array();
    // The curve is a flat array of metre and speed pairs, each rounded to a tenth.
    for (const SpeedPoint& p : r.curve) {
      curve.push_back(tenth(p.metre));
      curve.push_back(tenth(p.speed_kmh));
    }
    const bool finite = std::isfinite(r.estimate_s);
    sections.push_back({{"from", r.from->name},
                        {"to", r.to->name},
                        {"from_m", r.from->position_m},
                        {"to_m", r.to->position_m},
                        {"from_time", clock_text(*r.from->time_s)},
                        {"to_time", clock_text(*r.to->time_s)},
                        {"scheduled", duration_text(static_cast<double>(r.scheduled_s))},
                        {"least", duration_text(r.least_s)},
                        {"estimate", duration_text(r.estimate_s)},
                        {"estimate_time", finite ? json(estimate_clock(r)) : json(nullptr)},
                        {"verdict", verdict_text(r.verdict)},
                        {"curve", std::move(curve)}});
  }
  return {{"model", model_text(times.model)}, {"sections", std::move(sections)}};
}

}  // namespace

json view_model(const LoadedScenario& s, const ScenarioFacts& f, const RunningTimes& times) {
  json model;
  // The profile file name is null when the scenario has no profile path.
  model["scenario"] = {{"name", f.scenario_name},
                       {"train_code", f.train_code},
                       {"files",
                        {{"table", utf8_text(s.paths.table.filename().string())},
                         {"grid", utf8_text(s.paths.grid.filename().string())},
                         {"profile", s.paths.profile.empty()
                                         ? json(nullptr)
                                         : json(utf8_text(s.paths.profile.filename().string()))}}}};
  model["line"] = {{"length_m", f.line_length_m},    {"cell_count", f.cell_count},
                   {"valued_cells", f.valued_cells}, {"run_off_from_m", f.run_off_from_m},
                   {"grid_end_m", f.grid_end_m},     {"plan_last_metre", f.plan_last_metre}};
  json chainage = json::array();
  for (const ChainageSpan& c : f.chainage.spans) {
    // An open-ended chainage span has a null `to_m`.
    chainage.push_back({{"from_m", c.from_m},
                        {"to_m", optional_cell(c.to_m)},
                        {"offset_m", c.offset_m},
                        {"slot", c.slot}});
  }
  model["chainage"] = std::move(chainage);
  json texts = json::array();
  for (const SlotText& t : f.texts) {
    texts.push_back({{"slot", t.slot}, {"text", t.text}});
  }
  model["texts"] = std::move(texts);
  json kinds = json::array();
  // `items_json` fills `kinds` as it goes, so it must run before either list is moved into the
  // model.
  json items = items_json(f, kinds);
  model["kinds"] = std::move(kinds);
  model["items"] = std::move(items);

  json signals = json::array();
  for (const SignalFact& sg : f.signals) {
    signals.push_back({{"cell", sg.cell},
                       {"position_m", sg.position_m},
                       {"number", sg.number},
                       {"record", sg.record},
                       {"builds", sg.record_builds_cell},
                       {"sx", sg.sx},
                       {"tempo", sg.tempo},
                       {"approach_cells", sg.approach_cells},
                       {"marker_cells", sg.marker_cells}});
  }
  model["signals"] = std::move(signals);
  json stations = json::array();
  for (const StationFact& st : f.stations) {
    stations.push_back({{"slot", st.slot},
                        {"name", st.name},
                        {"type", st.type},
                        {"start_m", st.start_m},
                        {"end_m", st.end_m},
                        {"position_m", st.position_m},
                        {"time_s", optional_cell(st.time_s)},
                        {"time", st.time_s ? json(clock_text(*st.time_s)) : json(nullptr)},
                        {"marker_cell", optional_cell(st.marker_cell)},
                        {"approach_cells", st.approach_cells}});
  }
  model["stations"] = std::move(stations);
  json slowdowns = json::array();
  for (const SlowdownFact& sd : f.slowdowns) {
    slowdowns.push_back({{"start_cell", sd.start_cell},
                         {"start_m", sd.start_m},
                         {"end_cell", sd.end_cell},
                         {"end_m", sd.end_m},
                         {"has_end", sd.has_end},
                         {"speed_kmh", sd.speed_kmh},
                         {"d_v", sd.d_v},
                         {"f_tt", sd.f_tt},
                         {"warning_cell", optional_cell(sd.warning_cell)},
                         {"warning_m", sd.warning_cell ? json(sd.warning_m) : json(nullptr)},
                         {"warning_speed_kmh", sd.warning_speed_kmh},
                         {"approach_cells", sd.approach_cells},
                         {"marker_cells", sd.marker_cells}});
  }
  model["slowdowns"] = std::move(slowdowns);
  json approach = json::array();
  for (const ApproachFact& a : f.approach) {
    // A positional array: cell, code, what it announces, target cell, cells before, station slot.
    approach.push_back({a.cell, a.code, announces_name(a.announces), a.target_cell, a.cells_before,
                        a.station_slot});
  }
  model["approach"] = std::move(approach);
  model["runs"] = {{"speed_limit", runs_json("km/h", f.speed_limit)},
                   {"gradient", runs_json("per mille", f.gradient)},
                   {"adhesion", runs_json("", f.adhesion)},
                   {"terrain", runs_json("mountain type", f.terrain)}};
  json mountains = json::array();
  for (const MountainFact& m : f.mountains) {
    mountains.push_back({{"first_cell", m.first_cell},
                         {"last_cell", m.last_cell},
                         {"type", m.type},
                         {"markers", m.markers}});
  }
  model["mountains"] = std::move(mountains);
  json curves = json::array();
  for (const CurveFact& c : f.curves) {
    curves.push_back({{"start_m", c.start_m},
                      {"end_m", c.end_m},
                      {"curvature", std::round(c.curvature * 1e9) / 1e9},
                      {"radius_m", std::round(c.radius_m)},
                      {"class", c.curve_class},
                      {"right", c.right},
                      {"text", curve_text(c)}});
  }
  model["curves"] = std::move(curves);
  model["curves_cut"] = f.curves_cut;
  json cells = json::array();
  // Only cells with some non-zero field are sent, so each one carries its index: [index, kind, a,
  // b, c, d, open delay].
  const auto grid = s.grid.cells();
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const TrackCell& c = grid[i];
    if (c.kind != 0 || c.value_a != 0 || c.value_b != 0 || c.value_c != 0 || c.value_d != 0 ||
        c.open_delay != 0) {
      cells.push_back({i, c.kind, c.value_a, c.value_b, c.value_c, c.value_d, c.open_delay});
    }
  }
  model["cells"] = std::move(cells);
  model["plan"] = plan_json(s);
  model["running_times"] = running_times_json(times);
  return model;
}

OrderedJson view_model(const LoadedScenario& scenario) {
  const ScenarioFacts facts =
      derive_facts(scenario.grid, scenario.table,
                   scenario.profile ? plan_access(*scenario.profile) : PlanAccess{});
  // Without a profile the facts get an empty `PlanAccess`, and the sections are timed with a
  // default `TrainModel`.
  return view_model(scenario, facts, running_times(facts, scenario.table, TrainModel{}));
}

}  // namespace scenario::tool
