/*
 * Turns decoded grids, tables and profiles into named values for a person to read. Grid cells
 * become GridItems, via item_fields (packed values split apart) and item_position (metres), and
 * stretch members become runs of equal values. Table slots get a role from their index and
 * content, then role-specific fields in table_view, and SlotTexts converts slot texts to UTF-8
 * once for all items that name them. summarise_profile walks the plan metre by metre through
 * profile_point, building extents, path length and turning from consecutive computed points.
 */
#include "readback/describe.h"

#include <cmath>
#include <numbers>
#include <type_traits>

#include "model/stamping.h"
#include "model/track_cell.h"
#include "output/record_layout.h"
#include "platform/windows_1252.h"

namespace scenario::tool {
namespace {

// True when the text is the entry's only non-default member: every other member equals a default
// ScenarioEntry, and the text is not empty.
bool only_text(const ScenarioEntry& e) {
  ScenarioEntry bare = e;
  bare.text.clear();
  return bare == ScenarioEntry{} && !e.text.empty();
}

}  // namespace

std::vector<Field> item_fields(const TrackCell& c) {
  switch (c.kind) {
    case k_kind_signal: {
      // value_a..c = s x 10 + d; value_d = rapp x 10 + sx x 3 + dx.
      const std::int64_t rest = c.value_d % 10;
      return {{"s1", c.value_a / 10},      {"d1", c.value_a % 10}, {"s2", c.value_b / 10},
              {"d2", c.value_b % 10},      {"s3", c.value_c / 10}, {"d3", c.value_c % 10},
              {"rapp", c.value_d / 10},    {"sx", rest / 3},       {"dx", rest % 3},
              {"open_delay", c.open_delay}};
    }
    case k_kind_slowdown_end:
    case k_kind_slowdown_start:
      return {{"speed_kmh", c.value_a}, {"d_v", c.value_b}, {"f_tt", c.value_c}};
    case k_kind_warning_board:
      return {{"speed_kmh", c.value_a}, {"d_v", c.value_b}};
    case k_kind_warning_approach:
      return {{"order", c.value_a}, {"order_b", c.value_b}};
    case k_kind_speed_board: {
      // Each speed pair is packed as vs x 20 + vd / 5, i.e. 100 x (vs / 5) + vd / 5.
      auto left = [](std::int16_t v) -> std::int64_t { return (v / 100) * 5; };
      auto right = [](std::int16_t v) -> std::int64_t { return (v % 100) * 5; };
      return {{"vas", left(c.value_a)},     {"vad", right(c.value_a)},   {"vbs", left(c.value_b)},
              {"vbd", right(c.value_b)},    {"vcs", left(c.value_c)},    {"vcd", right(c.value_c)},
              {"strisces", c.value_d / 10}, {"strisced", c.value_d % 10}};
    }
    case k_kind_station_marker:
    case k_kind_location_board:
      return {{"slot", c.value_a}};
    case k_kind_mountain_marker:
      return {};
    case k_kind_speed_marker:
      return {{"speed_kmh", c.value_a}};
    case k_kind_marker_no_value:
      return {};
    default: {
      // An unknown kind: its four values as stored.
      std::vector<Field> raw;
      // Only members whose names begin with "value_" are listed, in for_each_member's order.
      for_each_member(c, [&raw](const MemberInfo& info, auto v) {
        if (info.name.starts_with("value_")) {
          raw.emplace_back(std::string(info.name), v);
        }
      });
      return raw;
    }
  }
}

std::int64_t speed_limit_kmh(const TrackCell& cell) {
  // Stored divided by 5: 24 gives 120 km/h.
  return cell.speed_limit * 5;
}

std::int64_t gradient_per_mille(const TrackCell& cell) {
  // Stored plus 100: 112 gives 12 and 90 gives -10 per mille.
  return cell.gradient - 100;
}

const char* profile_tag_name(ProfileTag tag) {
  switch (tag) {
    case ProfileTag::empty:
      return "empty";
    case ProfileTag::integer:
      return "integer";
    case ProfileTag::real:
      return "real";
  }
  // Reached only for a value outside the enum's members.
  return "empty";
}

std::int64_t item_position(std::uint8_t kind, std::int64_t cell) {
  switch (kind) {
    case k_kind_signal:
    case k_kind_slowdown_end:
    case k_kind_slowdown_start:
    case k_kind_warning_board:
    case k_kind_speed_board:
    case k_kind_location_board:
      // Cell 5 stands for 200 m here, 300 m for a station marker and 250 m for any other kind.
      return (cell - 1) * 50;
    case k_kind_station_marker:
      return (cell + 1) * 50;
    default:
      return cell * 50;
  }
}

std::vector<GridItem> grid_items(const TrackGrid& grid) {
  std::vector<GridItem> items;
  // Counts every cell, empty ones included, so item.cell is the cell's index in the grid.
  std::int64_t index = 0;
  for (const TrackCell& c : grid.cells()) {
    if (c.kind != k_kind_empty) {
      GridItem item;
      item.cell = index;
      item.position_m = item_position(c.kind, index);
      item.kind = c.kind;
      item.name = kind_name(c.kind);
      item.fields = item_fields(c);
      const bool names_slot = c.kind == k_kind_station_marker || c.kind == k_kind_location_board;
      // A value_a outside the table's slots leaves `slot` unset instead of naming a slot that does
      // not exist.
      if (names_slot && c.value_a >= 0 && c.value_a < k_slot_count) {
        item.slot = c.value_a;
      }
      items.push_back(std::move(item));
    }
    ++index;
  }
  return items;
}

SlotTexts::SlotTexts(const ScenarioTable* table) {
  if (table != nullptr) {
    for (const ScenarioEntry& e : *table) {
      // Each slot's text is converted once, in slot order, so slot n's text is texts_[n].
      texts_.push_back(windows_1252_to_utf8(e.text));
    }
  }
}

const std::string& SlotTexts::of(std::int32_t slot) const {
  // Shared by every out-of-range lookup and, without a table, by every lookup; the reference stays
  // valid for the program's life.
  static const std::string k_none;
  return slot >= 0 && static_cast<std::size_t>(slot) < texts_.size()
             ? texts_[static_cast<std::size_t>(slot)]
             : k_none;
}

std::vector<Stretch> grid_stretches(const TrackGrid& grid) {
  struct Member {
    const char* name;
    const char* unit;
    bool skip_zero;
    std::int64_t (*value)(const TrackCell&);
  };
  static const Member k_members[] = {
      {"speed_limit", "km/h", false, speed_limit_kmh},
      {"gradient", "per mille", false, gradient_per_mille},
      {"adhesion", "", false, [](const TrackCell& c) -> std::int64_t { return c.adhesion; }},
      {"terrain", "mountain type", true,
       [](const TrackCell& c) -> std::int64_t { return c.terrain; }},
      {"approach", "code", true, [](const TrackCell& c) -> std::int64_t { return c.approach; }},
  };
  std::vector<Stretch> out;
  const auto cells = grid.cells();
  for (const Member& m : k_members) {
    Stretch s{m.name, m.unit, m.skip_zero, {}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::int64_t v = m.value(cells[i]);
      // A run grows only while the value repeats in the very next cell: speed values 24, 24, 30
      // give runs 0..1 at 120 and 2..2 at 150.
      if (!s.runs.empty() && s.runs.back().value == v &&
          s.runs.back().last_cell + 1 == static_cast<std::int64_t>(i)) {
        s.runs.back().last_cell = static_cast<std::int64_t>(i);
      } else if (!(m.skip_zero && v == 0)) {
        s.runs.push_back({static_cast<std::int64_t>(i), static_cast<std::int64_t>(i), v});
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

const char* slot_role_name(SlotRole role) {
  switch (role) {
    case SlotRole::unused:
      return "unused";
    case SlotRole::station:
      return "station";
    case SlotRole::location_board:
      return "location board";
    case SlotRole::progressive_entry:
      return "progressive entry";
    case SlotRole::general_values:
      return "general values";
    case SlotRole::line_identity:
      return "line identity";
    case SlotRole::train_identity:
      return "train identity";
    case SlotRole::other:
      return "other";
  }
  return "other";
}

SlotRole slot_role(const ScenarioTable& table, std::size_t index) {
  const ScenarioEntry& e = table[index];
  // A slot equal to a default entry is unused before its index is considered.
  if (e == ScenarioEntry{}) {
    return SlotRole::unused;
  }
  const auto i = static_cast<int>(index);
  if (i >= k_first_station_slot && i <= k_first_board_slot) {
    // In the station range, an entry with nothing but a text is a location board; any other used
    // entry there is a station.
    return only_text(e) ? SlotRole::location_board : SlotRole::station;
  }
  if (i >= k_progressive_slot_first && i <= k_progressive_slot_last) {
    return SlotRole::progressive_entry;
  }
  if (i == k_general_slot)
    return SlotRole::general_values;
  if (i == k_line_identity_slot)
    return SlotRole::line_identity;
  if (i == k_train_identity_slot)
    return SlotRole::train_identity;
  return SlotRole::other;
}

std::string clock_text(std::int64_t seconds) {
  if (seconds < 0 || seconds >= 86400) {
    return std::to_string(seconds) + " s";
  }
  char buffer[16];
  // 3725 s gives "01:02:05".
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return buffer;
}

std::vector<SlotView> table_view(const ScenarioTable& table) {
  std::vector<SlotView> out;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ScenarioEntry& e = table[i];
    SlotView v;
    v.slot = static_cast<std::int32_t>(i);
    v.role = slot_role(table, i);
    v.text = windows_1252_to_utf8(e.text);
    switch (v.role) {
      case SlotRole::unused:
        // Inside the switch this `continue` moves to the next slot, so unused slots never appear
        // in the result.
        continue;
      case SlotRole::station:
        v.fields = {{"type", e.flag_a},      {"start_m", e.num_1}, {"end_m", e.num_2},
                    {"position_m", e.num_3}, {"time_s", e.num_4},  {"flag_b", e.flag_b},
                    {"byte_4", e.byte_4},    {"byte_3", e.byte_3}, {"word_1", e.word_1},
                    {"word_2", e.word_2},    {"byte_1", e.byte_1}, {"word_3", e.word_3},
                    {"word_4", e.word_4},    {"word_5", e.word_5}, {"byte_2", e.byte_2}};
        break;
      case SlotRole::location_board:
        // A location board has no fields; its text alone describes it.
        break;
      case SlotRole::progressive_entry:
        v.fields = {{"first_m", e.num_1}, {"second_m", e.num_2}, {"flag", e.num_3}};
        break;
      case SlotRole::general_values:
        v.fields = {
            {"braked_mass_percent", e.num_1}, {"line_length_m", e.num_2}, {"cars", e.num_3}};
        break;
      case SlotRole::line_identity:
        v.fields = {
            {"background_uno", e.num_1}, {"background_tre", e.num_2},
            {"background_due", e.num_3}, {"format_marker", e.word_1},
            {"integrity_code", e.num_4}, {"expected_integrity_code", codice_gara_st(table)}};
        break;
      case SlotRole::train_identity:
        v.fields = {{"repetition_start_m", e.num_1}, {"repetition_end_m", e.num_2},
                    {"repetition_codes", e.num_3},   {"sand", e.word_1},
                    {"clock_hours", e.word_3},       {"clock_minutes", e.word_4},
                    {"clock_seconds", e.word_5}};
        break;
      case SlotRole::other:
        // A slot no role explains: every member as stored (the text apart).
        for_each_member(e, [&v](const MemberInfo& info, const auto& member) {
          // Only integral members become fields, so the string text is left out here and is shown
          // through v.text.
          if constexpr (std::is_integral_v<std::decay_t<decltype(member)>>) {
            v.fields.emplace_back(std::string(info.name), member);
          }
        });
        break;
    }
    out.push_back(std::move(v));
  }
  return out;
}

std::optional<std::pair<double, double>> profile_point(const DecodedPlan& plan,
                                                       std::int64_t metre) {
  // Row 0 holds x and row 1 holds y; a metre outside the plan, or with either element empty, has
  // no point.
  if (!plan.contains(metre) || plan.at(0, metre).tag == ProfileTag::empty ||
      plan.at(1, metre).tag == ProfileTag::empty) {
    return std::nullopt;
  }
  return std::make_pair(plan.at(0, metre).value, plan.at(1, metre).value);
}

ProfileSummary summarise_profile(const DecodedPlan& plan) {
  ProfileSummary s;
  s.last_metre = plan.last_metre();
  // Mirrors check_profile_against_table: the plan reaches 7000 m past the line's length.
  s.line_length_m = s.last_metre - 7000;
  // The two points before the current one, while they are consecutive computed metres.
  int known = 0;
  double bx = 0, by = 0, lx = 0, ly = 0;
  for (std::int64_t m = 0; m <= s.last_metre; ++m) {
    const auto p = profile_point(plan, m);
    if (!p) {
      // A gap resets the history, so no segment or turn spans a metre without a point.
      known = 0;
      continue;
    }
    const auto [x, y] = *p;
    ++s.computed_metres;
    if (!s.has_points) {
      // Extents start at the first point rather than at zero, so a plan lying wholly at positive
      // coordinates is not widened to include the origin.
      s.min_x = s.max_x = x;
      s.min_y = s.max_y = y;
      s.has_points = true;
    }
    s.min_x = std::min(s.min_x, x);
    s.max_x = std::max(s.max_x, x);
    s.min_y = std::min(s.min_y, y);
    s.max_y = std::max(s.max_y, y);
    if (known >= 1) {
      const double dx = x - lx;
      const double dy = y - ly;
      s.path_length_m += std::hypot(dx, dy);
      if (known >= 2) {
        const double ax = lx - bx;
        const double ay = ly - by;
        // A turn towards +x (clockwise, a right-hand curve) has a negative cross product.
        const double turn = -std::atan2(ax * dy - ay * dx, ax * dx + ay * dy);
        s.net_turn_deg += turn * 180.0 / std::numbers::pi;
        s.total_curvature_deg += std::fabs(turn) * 180.0 / std::numbers::pi;
      }
    }
    // Shifts the history so bx, by is the point before lx, ly; known stops at 2, as the turn needs
    // only two earlier points.
    bx = lx;
    by = ly;
    lx = x;
    ly = y;
    known = std::min(known + 1, 2);
  }
  return s;
}

}  // namespace scenario::tool
