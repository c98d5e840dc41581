#include "scenario_tool/dump/dump_csv.h"

#include <iomanip>
#include <limits>

#include "model/track_cell.h"
#include "readback/describe.h"
#include "readback/display_text.h"

namespace scenario::tool {
namespace {

/// A CSV cell: quotes doubled; the text is already escaped (no control character is left).
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  return out + '"';
}

/// "name=value name=value ...", the decoded fields of an item or slot in one cell of the table.
std::string joined(const std::vector<Field>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    out += (out.empty() ? "" : " ") + name + '=' + std::to_string(value);
  }
  return out;
}

void grid_csv(std::ostream& out, const TrackGrid& grid) {
  // Each stored member keeps its column; the decoded values follow the members they come from:
  // the item's values split as they were packed, the speed limit in km/h (stored divided by 5)
  // and the gradient in per mille (stored plus 100).
  out << "cell,position_m,kind,item,value_a,value_b,value_c,value_d,decoded,open_delay,approach,"
         "terrain,speed_limit,speed_limit_kmh,gradient,gradient_per_mille,adhesion\n";
  std::int64_t i = 0;
  for (const TrackCell& c : grid.cells()) {
    const std::string decoded = c.kind == 0 ? "" : joined(item_fields(c));
    out << i << ',' << item_position(c.kind, i) << ',' << int{c.kind} << ','
        << quoted(c.kind == 0 ? "" : kind_name(c.kind)) << ',' << c.value_a << ',' << c.value_b
        << ',' << c.value_c << ',' << c.value_d << ',' << quoted(decoded) << ','
        << int{c.open_delay} << ',' << int{c.approach} << ',' << int{c.terrain} << ','
        << int{c.speed_limit} << ',' << speed_limit_kmh(c) << ',' << int{c.gradient} << ','
        << gradient_per_mille(c) << ',' << int{c.adhesion} << '\n';
    ++i;
  }
}

void table_csv(std::ostream& out, const ScenarioTable& table) {
  out << "slot,role,flag_a,num_1,num_2,num_3,flag_b,text,word_1,word_2,word_3,word_4,word_5,"
         "byte_1,byte_2,byte_3,byte_4,num_4,decoded\n";
  std::vector<std::string> decoded(table.size());
  for (const SlotView& v : table_view(table)) {
    decoded[static_cast<std::size_t>(v.slot)] = joined(v.fields);
    if (v.role == SlotRole::station) {
      decoded[static_cast<std::size_t>(v.slot)] +=
          " time=" + clock_text(table[static_cast<std::size_t>(v.slot)].num_4);
    }
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ScenarioEntry& e = table[i];
    out << i << ',' << slot_role_name(slot_role(table, i)) << ',' << int{e.flag_a} << ',' << e.num_1
        << ',' << e.num_2 << ',' << e.num_3 << ',' << int{e.flag_b} << ','
        << quoted(shown_1252(e.text)) << ',' << e.word_1 << ',' << e.word_2 << ',' << e.word_3
        << ',' << e.word_4 << ',' << e.word_5 << ',' << int{e.byte_1} << ',' << int{e.byte_2} << ','
        << int{e.byte_3} << ',' << int{e.byte_4} << ',' << e.num_4 << ',' << quoted(decoded[i])
        << '\n';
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
