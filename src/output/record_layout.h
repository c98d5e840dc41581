#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/scenario_table.h"
#include "model/track_cell.h"

namespace scenario {

/// How a member is stored: its width and whether it is signed; a text is a 16-bit length and
/// that many bytes.
enum class MemberType : std::uint8_t { u8, u16, i16, i32, f64, text };

/// One member of a binary record, as output/record_members.def gives it.
struct MemberInfo {
  std::string_view name;
  MemberType type = MemberType::u8;
  std::size_t offset = 0;  // from the record's start (a slot's members after the text: text empty)
  std::size_t width = 0;   // bytes; a text's 2-byte length
  std::int64_t min = 0;    // the values the member holds; a text: its length in bytes
  std::int64_t max = 0;
  std::string_view meaning;
};

/// Longest text a table record can carry (its length is a 16-bit field).
inline constexpr std::size_t k_max_text_bytes = 65535;

namespace record_layout_detail {

template <typename T>
constexpr MemberType member_type() {
  if constexpr (std::is_same_v<T, std::uint8_t>) {
    return MemberType::u8;
  } else if constexpr (std::is_same_v<T, std::uint16_t>) {
    return MemberType::u16;
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    return MemberType::i16;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return MemberType::i32;
  } else {
    static_assert(std::is_same_v<T, double>, "a record member is u8, u16, i16, i32 or double");
    return MemberType::f64;
  }
}

template <typename T>
constexpr MemberInfo member(std::string_view name, std::size_t offset, std::string_view meaning) {
  if constexpr (std::is_integral_v<T>) {
    return {name,
            member_type<T>(),
            offset,
            sizeof(T),
            std::numeric_limits<T>::min(),
            std::numeric_limits<T>::max(),
            meaning};
  } else {
    return {name, member_type<T>(), offset, sizeof(T), 0, 0, meaning};
  }
}

constexpr MemberInfo text_member(std::string_view name, std::size_t offset,
                                 std::string_view meaning) {
  return {name,   MemberType::text, offset, 2, 0, static_cast<std::int64_t>(k_max_text_bytes),
          meaning};
}

/// True when each member starts where the one before it ends, the first at 0.
constexpr bool packed(std::span<const MemberInfo> members) {
  std::size_t at = 0;
  for (const MemberInfo& m : members) {
    if (m.offset != at) {
      return false;
    }
    at += m.width;
  }
  return true;
}

constexpr std::size_t bytes_of(std::span<const MemberInfo> members) {
  std::size_t total = 0;
  for (const MemberInfo& m : members) {
    total += m.width;
  }
  return total;
}

}  // namespace record_layout_detail

/// The members of a grid cell and of a table slot, in file order.
inline constexpr MemberInfo k_track_cell_members[] = {
#define TRACK_CELL_MEMBER(name, type, offset, meaning) \
  record_layout_detail::member<type>(#name, offset, meaning),
#include "output/record_members.def"
};
inline constexpr MemberInfo k_scenario_entry_members[] = {
#define SCENARIO_ENTRY_MEMBER(name, type, offset, meaning) \
  record_layout_detail::member<type>(#name, offset, meaning),
#define SCENARIO_ENTRY_TEXT(name, offset, meaning) \
  record_layout_detail::text_member(#name, offset, meaning),
#include "output/record_members.def"
};
/// The profile element's tag and, each under its own tag, the two values it may hold.
inline constexpr MemberInfo k_profile_element_members[] = {
#define PROFILE_ELEMENT_TAG(name, type, offset, meaning) \
  record_layout_detail::member<type>(#name, offset, meaning),
#define PROFILE_ELEMENT_VALUE(name, type, offset, tag, meaning) \
  record_layout_detail::member<type>(#name, offset, meaning),
#include "output/record_members.def"
};

/// Bytes of one cell in the grid file, and of a table record without its text.
inline constexpr std::size_t k_cell_bytes = record_layout_detail::bytes_of(k_track_cell_members);
inline constexpr std::size_t k_record_bytes_without_text =
    record_layout_detail::bytes_of(k_scenario_entry_members);
static_assert(k_cell_bytes == 15 && record_layout_detail::packed(k_track_cell_members));
static_assert(k_record_bytes_without_text == 34 &&
              record_layout_detail::packed(k_scenario_entry_members));

// The model's records hold each member in the type the table gives it.
#define TRACK_CELL_MEMBER(name, type, offset, meaning) \
  static_assert(std::is_same_v<decltype(TrackCell::name), type>);
#define SCENARIO_ENTRY_MEMBER(name, type, offset, meaning) \
  static_assert(std::is_same_v<decltype(ScenarioEntry::name), type>);
#define SCENARIO_ENTRY_TEXT(name, offset, meaning) \
  static_assert(std::is_same_v<decltype(ScenarioEntry::name), std::string>);
#include "output/record_members.def"

/// Calls `visit(info, member)` for each member of the cell, in file order, with the member
/// itself (so a decoder can store into it and a writer read it in its own type).
template <typename Cell, typename Visit>
requires std::is_same_v<std::remove_const_t<Cell>, TrackCell>
void for_each_member(Cell& cell, Visit&& visit) {
  std::size_t index = 0;
#define TRACK_CELL_MEMBER(name, type, offset, meaning) \
  visit(k_track_cell_members[index++], cell.name);
#include "output/record_members.def"
}

/// The same for a slot of the table; its text comes as the std::string it is.
template <typename Entry, typename Visit>
requires std::is_same_v<std::remove_const_t<Entry>, ScenarioEntry>
void for_each_member(Entry& entry, Visit&& visit) {
  std::size_t index = 0;
#define SCENARIO_ENTRY_MEMBER(name, type, offset, meaning) \
  visit(k_scenario_entry_members[index++], entry.name);
#define SCENARIO_ENTRY_TEXT(name, offset, meaning) \
  visit(k_scenario_entry_members[index++], entry.name);
#include "output/record_members.def"
}

/// The member named `name` of a record's table, or nullptr.
constexpr const MemberInfo* find_member(std::span<const MemberInfo> members,
                                        std::string_view name) {
  for (const MemberInfo& m : members) {
    if (m.name == name) {
      return &m;
    }
  }
  return nullptr;
}

}  // namespace scenario
