#pragma once

#include <string>
#include <string_view>

namespace scenario {

/// Converts UTF-8 text to single-byte Windows-1252. A character the code page lacks (or a byte
/// that is not valid UTF-8) becomes "?".
std::string utf8_to_windows_1252(std::string_view utf8);

/// Converts single-byte Windows-1252 text to UTF-8 (the five unassigned bytes become U+FFFD).
std::string windows_1252_to_utf8(std::string_view text);

/// Lower case in Windows-1252: A-Z, the accented capitals and the few capitals of 0x80-0x9F.
char windows_1252_lower(char c);

}  // namespace scenario
