#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/decoded_plan.h"
#include "output/record_layout.h"

namespace scenario::tool {

/// One scalar of a JSON document as the parser gives it.
struct JsonScalar {
  enum class Type : std::uint8_t { null, boolean, integer, unsigned_integer, real, string };
  Type type = Type::null;
  std::int64_t integer = 0;  // also a boolean's 0 or 1
  std::uint64_t unsigned_integer = 0;
  double real = 0;
  std::string_view text;  // a string, or a real as written

  /// The value for a message, cut to its first bytes.
  std::string shown_value() const;
  /// True when the value is a whole number, written as an integer or as a real without fraction
  /// (as a tool that does not tell them apart may write it), of any size.
  bool is_whole() const;
  /// The whole number when it lies from `min` to `max`; nothing otherwise. Compared before it is
  /// converted, so that nothing wraps (2^64 - 1 is not -1).
  std::optional<std::int64_t> whole_within(std::int64_t min, std::int64_t max) const;
};

/// The value of the member `info` (a cell's, a slot's or a plan element's): a whole number
/// within the member's range, checked before it is converted. Throws DocumentError quoting the
/// value and the range ("40000 does not fit the member's width (16-bit signed, -32768 to
/// 32767)").
std::int64_t member_value(const JsonScalar& v, const MemberInfo& info);

/// The plan element of `tag` that holds `v`: none for an empty element, a 16-bit whole number,
/// or a real (a number, or "nan", "inf", "-inf"). Throws DocumentError.
PlanElement plan_element(ProfileTag tag, const JsonScalar& v);

/// A slot's text as the table holds it, from the document's UTF-8 ("text"; refused when a
/// character has no Windows-1252 code, as `compile` refuses it) or from its bytes in hex
/// ("text_hex"); either way at most the 65,535 bytes a slot holds. Throws DocumentError.
std::string slot_text_from_utf8(std::string_view utf8);
std::string slot_text_from_hex(std::string_view hex);

}  // namespace scenario::tool
