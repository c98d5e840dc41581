#include "scenario_tool/dump/dump_csv.h"

#include <iomanip>
#include <limits>
#include <string_view>
#include <type_traits>

#include "model/track_cell.h"
#include "output/record_layout.h"
#include "readback/describe.h"
#include "readback/display_text.h"

namespace scenario::tool {
namespace {

/// "name=value name=value ...", the decoded fields of an item or slot in one cell of the table.
std::string joined(const std::vector<Field>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    out += (out.empty() ? "" : " ") + name + '=' + std::to_string(value);
  }
  return out;
}

/// The decoded columns that follow a cell's stored member: the item's name after its kind, its
/// values split as they were packed after the last of them, the speed limit in km/h (stored
/// divided by 5) and the gradient in per mille (stored plus 100) after theirs.
struct DecodedColumn {
  std::string_view after;
  const char* name;
  std::string (*value)(const TrackCell&);
};
const DecodedColumn k_decoded_cell_columns[] = {
    {"kind", "item",
     [](const TrackCell& c) { return csv_quoted(c.kind == 0 ? "" : kind_name(c.kind)); }},
    {"value_d", "decoded",
     [](const TrackCell& c) { return csv_quoted(c.kind == 0 ? "" : joined(item_fields(c))); }},
    {"speed_limit", "speed_limit_kmh",
     [](const TrackCell& c) { return std::to_string(speed_limit_kmh(c)); }},
    {"gradient", "gradient_per_mille",
     [](const TrackCell& c) { return std::to_string(gradient_per_mille(c)); }},
};

void grid_csv(std::ostream& out, const TrackGrid& grid) {
  // Each stored member keeps its column, in file order; the decoded values follow the members
  // they come from.
  out << "cell,position_m";
  for (const MemberInfo& info : k_track_cell_members) {
    out << ',' << info.name;
    for (const DecodedColumn& column : k_decoded_cell_columns) {
      if (column.after == info.name) {
        out << ',' << column.name;
      }
    }
  }
  out << '\n';
  std::int64_t i = 0;
  for (const TrackCell& c : grid.cells()) {
    out << i << ',' << item_position(c.kind, i);
    for_each_member(c, [&](const MemberInfo& info, auto v) {
      out << ',' << std::int64_t{v};
      for (const DecodedColumn& column : k_decoded_cell_columns) {
        if (column.after == info.name) {
          out << ',' << column.value(c);
        }
      }
    });
    out << '\n';
    ++i;
  }
}

void table_csv(std::ostream& out, const ScenarioTable& table) {
  out << "slot,role";
  for (const MemberInfo& info : k_scenario_entry_members) {
    out << ',' << info.name;
  }
  out << ",decoded\n";
  std::vector<std::string> decoded(table.size());
  for (const SlotView& v : table_view(table)) {
    decoded[static_cast<std::size_t>(v.slot)] = joined(v.fields);
    if (v.role == SlotRole::station) {
      decoded[static_cast<std::size_t>(v.slot)] +=
          " time=" + clock_text(table[static_cast<std::size_t>(v.slot)].num_4);
    }
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    out << i << ',' << slot_role_name(slot_role(table, i));
    for_each_member(table[i], [&out](const MemberInfo&, const auto& v) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
        out << ',' << csv_quoted(shown_1252(v));
      } else {
        out << ',' << std::int64_t{v};
      }
    });
    out << ',' << csv_quoted(decoded[i]) << '\n';
  }
}

void profile_csv(std::ostream& out, const DecodedPlan& plan) {
  out << "metre,x_tag,x_kind,x,y_tag,y_kind,y\n";
  out << std::setprecision(std::numeric_limits<double>::max_digits10);
  for (std::int64_t m = 0; m <= plan.last_metre(); ++m) {
    out << m;
    for (int row = 0; row < 2; ++row) {
      const PlanElement& e = plan.at(row, m);
      out << ',' << static_cast<int>(e.tag) << ',' << profile_tag_name(e.tag) << ',';
      if (e.tag != ProfileTag::empty) {
        out << e.value;
      }
    }
    out << '\n';
  }
}

}  // namespace

void dump_csv(std::ostream& out, const LoadedFile& file) {
  switch (file.kind) {
    case BinaryKind::grid:
      grid_csv(out, *file.grid);
      break;
    case BinaryKind::table:
      table_csv(out, *file.table);
      break;
    case BinaryKind::profile:
      profile_csv(out, *file.profile);
      break;
  }
}

}  // namespace scenario::tool
