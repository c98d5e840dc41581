#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

/// Converts UTF-8 text to single-byte Windows-1252. A character the code page lacks (or a byte
/// that is not valid UTF-8) becomes "?".
std::string utf8_to_windows_1252(std::string_view utf8);

/// Converts single-byte Windows-1252 text to UTF-8 (the five unassigned bytes become U+FFFD).
std::string windows_1252_to_utf8(std::string_view text);

/// The Windows-1252 byte of a code point, or nothing when the code page has no such character.
std::optional<char> windows_1252_byte(char32_t code_point);

/// One character decoded from the start of UTF-8 text.
struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;  // in bytes, 1 to 4
};

/// The UTF-8 character at the start of `text` (not empty), or nothing when its bytes are not
/// valid UTF-8: a stray continuation byte, a cut sequence, an overlong form, a surrogate or a
/// code point beyond U+10FFFF.
std::optional<Utf8Char> next_utf8_char(std::string_view text);

/// True when all of `text` is valid UTF-8 (ASCII included).
bool is_utf8(std::string_view text);

/// Text that may come either way (a name given on the command line or taken from a file name),
/// in Windows-1252: valid UTF-8 is converted (a character the code page lacks becomes "?");
/// anything else is taken to be Windows-1252 already and kept byte for byte.
std::string text_in_windows_1252(std::string_view text);

/// The first character of valid UTF-8 text that Windows-1252 lacks, or nothing.
std::optional<char32_t> first_character_without_windows_1252_code(std::string_view utf8);

/// Lower case in Windows-1252: A-Z, the accented capitals and the few capitals of 0x80-0x9F.
char windows_1252_lower(char c);

}  // namespace scenario
