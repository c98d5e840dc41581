#include "readback/json_model.h"

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "output/record_layout.h"
#include "platform/windows_1252.h"

namespace scenario::tool {
namespace {

using nlohmann::json;

std::optional<std::int64_t> whole_number(const json& v);

/// The member `info` of `object`, checked against its range before it is converted.
template <typename T>
T member(const json& object, const MemberInfo& info) {
  const std::string name(info.name);
  const auto it = object.find(name);
  const auto whole = it == object.end() ? std::nullopt : whole_number(*it);
  if (!whole) {
    throw std::runtime_error("missing or non-integer member \"" + name + "\"");
  }
  const std::int64_t v = *whole;
  if (v < info.min || v > info.max) {
    throw std::runtime_error("member \"" + name + "\" = " + std::to_string(v) +
                             " does not fit its width");
  }
  return static_cast<T>(v);
}

std::string to_hex(const std::string& bytes) {
  static constexpr char k_digits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(k_digits[b >> 4]);
    out.push_back(k_digits[b & 0x0F]);
  }
  return out;
}

std::string from_hex(const std::string& hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    throw std::runtime_error("\"text_hex\" holds a character that is not a hex digit");
  };
  if (hex.size() % 2 != 0) {
    throw std::runtime_error("\"text_hex\" has an odd number of digits");
  }
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    out.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  }
  return out;
}

/// A whole number held by `v`, which may be written as an integer or, by a tool that does not
/// tell them apart, as a real with nothing after the point.
std::optional<std::int64_t> whole_number(const json& v) {
  if (v.is_number_integer()) {
    return v.get<std::int64_t>();
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15) {
      return static_cast<std::int64_t>(d);
    }
  }
  return std::nullopt;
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
      if (std::isnan(v))
        return OrderedJson::array({5, "nan"});
      if (std::isinf(v))
        return OrderedJson::array({5, v > 0 ? "inf" : "-inf"});
      return OrderedJson::array({5, v});
    }
  }
  return OrderedJson::array({0, nullptr});
}

double real_from_json(const json& v, const std::string& where) {
  if (v.is_number()) {
    return v.get<double>();
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    const double inf = std::numeric_limits<double>::infinity();
    if (s == "nan")
      return std::numeric_limits<double>::quiet_NaN();
    if (s == "inf")
      return inf;
    if (s == "-inf")
      return -inf;
  }
  throw std::runtime_error(where + ": a real element holds " + v.dump() +
                           ", not a number, \"nan\", \"inf\" or \"-inf\"");
}

PlanElement integer_from_json(const json& v, const std::string& where) {
  const auto whole = whole_number(v);
  if (!whole) {
    throw std::runtime_error(where + ": an integer element holds " + v.dump() +
                             ", not a whole number");
  }
  if (*whole < std::numeric_limits<std::int16_t>::min() ||
      *whole > std::numeric_limits<std::int16_t>::max()) {
    throw std::runtime_error(where + ": the integer " + std::to_string(*whole) +
                             " does not fit 16 bits");
  }
  return {ProfileTag::integer, static_cast<double>(*whole)};
}

PlanElement element_from_json(const char* row, std::size_t metre, const json& e) {
  const std::string where = std::string("\"") + row + "\" at metre " + std::to_string(metre);
  if (e.is_array()) {
    const std::int64_t tag = e.size() == 2 ? whole_number(e[0]).value_or(-1) : -1;
    switch (tag) {
      case 0:
        if (!e[1].is_null()) {
          throw std::runtime_error(where + ": an empty element (tag 0) holds no value, not " +
                                   e[1].dump());
        }
        return {};
      case 2:
        return integer_from_json(e[1], where);
      case 5:
        return {ProfileTag::real, real_from_json(e[1], where)};
      default:
        throw std::runtime_error(where +
                                 ": an element is [tag, value] with the tag 0 (empty), 2 "
                                 "(integer) or 5 (real), not " +
                                 e.dump());
    }
  }
  // Documents written before the elements carried their tags: the spelling tells the kind.
  if (e.is_null()) {
    return {};
  }
  if (e.is_number_integer()) {
    return integer_from_json(e, where);
  }
  return {ProfileTag::real, real_from_json(e, where)};
}

}  // namespace

OrderedJson grid_cells_to_json(const TrackGrid& grid) {
  OrderedJson cells = OrderedJson::array();
  std::int64_t index = 0;
  for (const TrackCell& c : grid.cells()) {
    OrderedJson cell = {{"cell", index++}};
    for_each_member(c, [&cell](const MemberInfo& info, auto v) { cell[info.name] = v; });
    cells.push_back(std::move(cell));
  }
  return cells;
}

TrackGrid grid_from_json(const json& cells) {
  if (!cells.is_array() || cells.empty()) {
    throw std::runtime_error("the cells must be a non-empty array");
  }
  TrackGrid grid;
  grid.create(static_cast<std::int64_t>(cells.size()) - 1);
  std::size_t i = 0;
  for (TrackCell& c : grid.cells()) {
    const json& j = cells[i++];
    for_each_member(c, [&j](const MemberInfo& info, auto& v) {
      v = member<std::remove_reference_t<decltype(v)>>(j, info);
    });
  }
  return grid;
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

ScenarioTable table_from_json(const json& slots) {
  if (!slots.is_array() || slots.size() != static_cast<std::size_t>(k_slot_count)) {
    throw std::runtime_error("the slots must be an array of 87");
  }
  ScenarioTable table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const json& j = slots[i];
    for_each_member(table[i], [&j](const MemberInfo& info, auto& v) {
      using Member = std::remove_reference_t<decltype(v)>;
      if constexpr (std::is_same_v<Member, std::string>) {
        if (j.contains("text_hex")) {
          v = from_hex(j.at("text_hex").get<std::string>());
        } else {
          v = utf8_to_windows_1252(j.at(std::string(info.name)).get<std::string>());
        }
      } else {
        v = member<Member>(j, info);
      }
    });
  }
  return table;
}

OrderedJson profile_points_to_json(const DecodedPlan& plan) {
  OrderedJson x = OrderedJson::array();
  OrderedJson y = OrderedJson::array();
  for (std::int64_t m = 0; m <= plan.last_metre(); ++m) {
    x.push_back(element_to_json(plan.at(0, m)));
    y.push_back(element_to_json(plan.at(1, m)));
  }
  return {{"x", std::move(x)}, {"y", std::move(y)}};
}

DecodedPlan profile_from_json(const json& points) {
  const json& x = points.at("x");
  const json& y = points.at("y");
  if (!x.is_array() || !y.is_array() || x.size() != y.size() || x.empty()) {
    throw std::runtime_error("\"x\" and \"y\" must be arrays of the same, non-zero length");
  }
  DecodedPlan plan = DecodedPlan::with_last_metre(static_cast<std::int64_t>(x.size()) - 1);
  for (std::size_t m = 0; m < x.size(); ++m) {
    plan.at(0, static_cast<std::int64_t>(m)) = element_from_json("x", m, x[m]);
    plan.at(1, static_cast<std::int64_t>(m)) = element_from_json("y", m, y[m]);
  }
  return plan;
}

}  // namespace scenario::tool
