/*
 * Turns decoded grids, tables and plans into ordered JSON for dump: one object per cell or slot,
 * each starting with its index, then every member in file order. Slot texts become UTF-8, with a
 * hex copy when converting back to Windows-1252 does not give the same bytes. The plan becomes two
 * parallel rows of tagged elements.
 */
#include "readback/json_model.h"

#include <cmath>
#include <string>
#include <type_traits>

#include "output/record_layout.h"
#include "platform/windows_1252.h"

namespace scenario::tool {
namespace {

std::string to_hex(const std::string& bytes) {
  static constexpr char k_digits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Two lowercase digits per byte, high nibble first: byte 0xE9 gives "e9".
    out.push_back(k_digits[b >> 4]);
    out.push_back(k_digits[b & 0x0F]);
  }
  return out;
}

/// A plan element as [tag, value]: the tag says its kind, so that a value written 2 or 2.0 by
/// whatever tool passed the document on keeps the kind the file gave it.
OrderedJson element_to_json(const PlanElement& e) {
  switch (e.tag) {
    case ProfileTag::empty:
      return OrderedJson::array({0, nullptr});
    case ProfileTag::integer:
      return OrderedJson::array({2, static_cast<std::int64_t>(e.value)});
    case ProfileTag::real: {
      const double v = e.value;
      // JSON has no NaN or infinity, so these go out as strings under the real tag 5.
      if (std::isnan(v))
        return OrderedJson::array({5, "nan"});
      if (std::isinf(v))
        return OrderedJson::array({5, v > 0 ? "inf" : "-inf"});
      return OrderedJson::array({5, v});
    }
  }
  // A tag outside the three cases is written as empty.
  return OrderedJson::array({0, nullptr});
}

}  // namespace

OrderedJson grid_cells_to_json(const TrackGrid& grid) {
  OrderedJson cells = OrderedJson::array();
  std::int64_t index = 0;
  for (const TrackCell& c : grid.cells()) {
    // With ordered_json the index key stays first, ahead of the members.
    OrderedJson cell = {{"cell", index++}};
    for_each_member(c, [&cell](const MemberInfo& info, auto v) { cell[info.name] = v; });
    cells.push_back(std::move(cell));
  }
  return cells;
}

OrderedJson table_slots_to_json(const ScenarioTable& table) {
  OrderedJson slots = OrderedJson::array();
  std::int64_t index = 0;
  for (const ScenarioEntry& e : table) {
    OrderedJson slot = {{"slot", index++}};
    bool hex = false;
    for_each_member(e, [&](const MemberInfo& info, const auto& v) {
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
        const std::string utf8 = windows_1252_to_utf8(v);
        slot[info.name] = utf8;
        // When the round trip differs, the text alone cannot rebuild the file, so text_hex keeps
        // the raw bytes of e.text.
        hex = utf8_to_windows_1252(utf8) != v;
      } else {
        slot[info.name] = v;
      }
    });
    if (hex) {
      slot["text_hex"] = to_hex(e.text);
    }
    slots.push_back(std::move(slot));
  }
  return slots;
}

OrderedJson profile_points_to_json(const DecodedPlan& plan) {
  OrderedJson x = OrderedJson::array();
  OrderedJson y = OrderedJson::array();
  // The bound is inclusive: a last_metre of 3 gives four elements in each row, with x from row 0
  // and y from row 1.
  for (std::int64_t m = 0; m <= plan.last_metre(); ++m) {
    x.push_back(element_to_json(plan.at(0, m)));
    y.push_back(element_to_json(plan.at(1, m)));
  }
  return {{"x", std::move(x)}, {"y", std::move(y)}};
}

}  // namespace scenario::tool
