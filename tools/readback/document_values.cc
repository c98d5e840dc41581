/*
 * Turns the scalars of a dump document into the values a grid, a table or a plan holds, and throws
 * DocumentError for any the target cannot hold. member_value and plan_element check a JsonScalar
 * against a MemberInfo or a ProfileTag. The two slot_text functions bring UTF-8 or hex text to
 * Windows-1252 bytes within a slot's length. Messages quote values only through first_bytes.
 */
#include "readback/document_values.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/windows_1252.h"
#include "readback/display_text.h"
#include "readback/document_shape.h"

namespace scenario::tool {
namespace {

/// "16-bit signed, -32768 to 32767".
std::string width_text(const MemberInfo& info) {
  // width is in bytes: a width of 2 with min -32768 reads "16-bit signed, -32768 to 32767".
  return std::to_string(8 * info.width) + "-bit " + (info.min < 0 ? "signed" : "unsigned") + ", " +
         std::to_string(info.min) + " to " + std::to_string(info.max);
}

std::string from_hex(std::string_view hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  // Digits are read in pairs, so "4a" gives the byte 0x4A; a bad digit is reported before an odd
  // count is.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) {
      // The offset is within the hex string: for "4g" the high digit is valid and the low one is
      // not, so the message names 1.
      throw DocumentError("the character at " + std::to_string(high < 0 ? i : i + 1) +
                          " is not a hex digit");
    }
    out.push_back(static_cast<char>(high * 16 + low));
  }
  if (hex.size() % 2 != 0) {
    throw DocumentError("an odd number of hex digits (" + std::to_string(hex.size()) + ")");
  }
  return out;
}

/// The slot's text in Windows-1252, as the table holds it; refused when a character has no code
/// there (as `compile` refuses it).
std::string windows_1252_text(std::string_view utf8) {
  if (const auto missing = first_character_without_windows_1252_code(utf8)) {
    char code_point[16];
    // At least four hex digits, so a missing character reads as "U+0100" and the like.
    std::snprintf(code_point, sizeof code_point, "U+%04X", static_cast<unsigned>(*missing));
    throw DocumentError(std::string("holds the character ") + code_point +
                        ", which Windows-1252 (the code page of the scenario table) lacks");
  }
  return utf8_to_windows_1252(utf8);
}

void check_text_length(std::size_t bytes) {
  if (bytes > k_max_text_bytes) {
    throw DocumentError("a text of " + std::to_string(bytes) +
                        " bytes, but a slot holds at most 65535 (its length is 16 bits)");
  }
}

}  // namespace

std::string JsonScalar::shown_value() const {
  switch (type) {
    case Type::null:
      return "null";
    case Type::boolean:
      return integer != 0 ? "true" : "false";
    case Type::integer:
      return std::to_string(integer);
    case Type::unsigned_integer:
      return std::to_string(unsigned_integer);
    case Type::real:
      // A real is quoted as the document wrote it, not as the parsed double would print.
      return first_bytes(text);
    case Type::string:
      return "\"" + first_bytes(text) + "\"";
  }
  return "";
}

bool JsonScalar::is_whole() const {
  // 3.0 is whole, while 3.5, inf and nan are not; an integer of either type is whole whatever its
  // size.
  return type == Type::integer || type == Type::unsigned_integer ||
         (type == Type::real && std::isfinite(real) && std::trunc(real) == real);
}

std::optional<std::int64_t> JsonScalar::whole_within(std::int64_t min, std::int64_t max) const {
  switch (type) {
    case Type::integer:
      if (integer >= min && integer <= max) {
        return integer;
      }
      break;
    case Type::unsigned_integer:
      // A negative max admits no unsigned value; otherwise the comparison stays in uint64, so 2^64
      // - 1 is refused instead of being read as -1.
      if (max >= 0 && unsigned_integer <= static_cast<std::uint64_t>(max)) {
        return static_cast<std::int64_t>(unsigned_integer);
      }
      break;
    case Type::real:
      // Every member's range is within 32 bits, which a double holds exactly.
      if (is_whole() && real >= static_cast<double>(min) && real <= static_cast<double>(max)) {
        return static_cast<std::int64_t>(real);
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

namespace {

// Beside numbers, a real element may be one of the strings "nan", "inf" or "-inf"; any other
// string, a null or a boolean is refused.
double real_value(const JsonScalar& v) {
  switch (v.type) {
    case JsonScalar::Type::integer:
      return static_cast<double>(v.integer);
    case JsonScalar::Type::unsigned_integer:
      return static_cast<double>(v.unsigned_integer);
    case JsonScalar::Type::real:
      return v.real;
    case JsonScalar::Type::string:
      if (v.text == "nan")
        return std::numeric_limits<double>::quiet_NaN();
      if (v.text == "inf")
        return std::numeric_limits<double>::infinity();
      if (v.text == "-inf")
        return -std::numeric_limits<double>::infinity();
      break;
    default:
      break;
  }
  throw DocumentError("a real element holds " + v.shown_value() +
                      ", not a number, \"nan\", \"inf\" or \"-inf\"");
}

}  // namespace

std::int64_t member_value(const JsonScalar& v, const MemberInfo& info) {
  // The two checks give two messages: 2.5 is not whole, and 40000 for a 16-bit signed member does
  // not fit.
  if (!v.is_whole()) {
    throw DocumentError(v.shown_value() + " where a whole number belongs (" + width_text(info) +
                        ")");
  }
  const auto within = v.whole_within(info.min, info.max);
  if (!within) {
    throw DocumentError(v.shown_value() + " does not fit the member's width (" + width_text(info) +
                        ")");
  }
  return *within;
}

PlanElement plan_element(ProfileTag tag, const JsonScalar& v) {
  switch (tag) {
    case ProfileTag::empty:
      if (v.type != JsonScalar::Type::null) {
        throw DocumentError("an empty element (tag 0) holds no value, not " + v.shown_value());
      }
      return {};
    case ProfileTag::integer:
      // The range comes from the profile element's "integer" member, and the checked whole number
      // is stored as a double.
      return {ProfileTag::integer, static_cast<double>(member_value(
                                       v, *find_member(k_profile_element_members, "integer")))};
    case ProfileTag::real:
      return {ProfileTag::real, real_value(v)};
  }
  return {};
}

std::string slot_text_from_utf8(std::string_view utf8) {
  // Conversion comes first, so the length checked is that of the Windows-1252 bytes the table
  // holds: an "é" of two UTF-8 bytes counts as one.
  std::string text = windows_1252_text(utf8);
  check_text_length(text.size());
  return text;
}

std::string slot_text_from_hex(std::string_view hex) {
  // Hex text is already the slot's bytes, so only its length is checked.
  std::string text = from_hex(hex);
  check_text_length(text.size());
  return text;
}

}  // namespace scenario::tool
