/*
 * Converts text between UTF-8 and the single-byte Windows-1252 code page, and tests text for valid
 * UTF-8. Values below 0x80 and from 0xA0 to 0xFF are the same as byte and as code point, so only
 * the bytes 0x80 to 0x9F go through k_high_block. next_utf8_char is the strict decoder behind
 * is_utf8 and behind the search for characters the code page lacks. utf8_to_windows_1252 decodes
 * on its own and more loosely.
 */
#include "platform/windows_1252.h"

#include <array>
#include <cstdint>

namespace scenario {
namespace {

// Code points of the bytes 0x80 .. 0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr std::array<char32_t, 32> k_high_block = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Any code point the code page lacks becomes '?', even one that came from valid UTF-8.
char from_code_point(char32_t cp) {
  return windows_1252_byte(cp).value_or('?');
}

// Writes at most three bytes, which is enough for every code point passed here (bytes below 0x100,
// table entries and U+FFFD): 0xE9 gives C3 A9.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::optional<char> windows_1252_byte(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<char>(static_cast<unsigned char>(code_point));
  }
  // The entry at index i is the character of byte 0x80 + i, so a match at index 3 gives byte 0x83.
  // Zero entries never match, and code points 0x80 to 0x9F find no entry.
  for (std::size_t i = 0; i < k_high_block.size(); ++i) {
    if (k_high_block[i] != 0 && k_high_block[i] == code_point) {
      return static_cast<char>(static_cast<unsigned char>(0x80 + i));
    }
  }
  return std::nullopt;
}

std::optional<Utf8Char> next_utf8_char(std::string_view text) {
  // text must not be empty, because front() is read before any length check.
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) {
    return Utf8Char{lead, 1};
  }
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t smallest = 0;  // below it the form is overlong
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1Fu;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0Fu;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) {
    return std::nullopt;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    cp = (cp << 6) | (next & 0x3Fu);
  }
  // Rejects overlong forms, surrogates and values beyond Unicode: C0 80 decodes to 0, which is
  // below smallest (0x80), and is refused.
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Char{cp, length};
}

std::string utf8_to_windows_1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07u;
    } else {
      out.push_back('?');
      ++i;
      continue;
    }
    // A lead byte needs extra bytes after it. A cut or broken sequence yields one '?' and resumes
    // at the very next byte, so C3 41 becomes "?A".
    bool valid = i + static_cast<std::size_t>(extra) < utf8.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
      } else {
        cp = (cp << 6) | (next & 0x3Fu);
      }
    }
    if (!valid) {
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(from_code_point(cp));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string windows_1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Only the bytes 0x80 to 0x9F need the table; every other byte equals its code point.
    if (byte >= 0x80 && byte < 0xA0) {
      const char32_t cp = k_high_block[byte - 0x80];
      append_utf8(out, cp == 0 ? char32_t{0xFFFD} : cp);
    } else {
      append_utf8(out, byte);
    }
  }
  return out;
}

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    const std::optional<Utf8Char> c = next_utf8_char(text);
    if (!c) {
      return false;
    }
    text.remove_prefix(c->length);
  }
  return true;
}

// ASCII-only text is valid UTF-8 and comes back unchanged. Text with any invalid sequence is kept
// whole rather than converted in part.
std::string text_in_windows_1252(std::string_view text) {
  return is_utf8(text) ? utf8_to_windows_1252(text) : std::string(text);
}

// Invalid UTF-8 also ends the search with nothing, just as text the code page fully covers does.
std::optional<char32_t> first_character_without_windows_1252_code(std::string_view utf8) {
  while (!utf8.empty()) {
    const std::optional<Utf8Char> c = next_utf8_char(utf8);
    if (!c) {
      return std::nullopt;
    }
    if (!windows_1252_byte(c->code_point)) {
      return c->code_point;
    }
    utf8.remove_prefix(c->length);
  }
  return std::nullopt;
}

char windows_1252_lower(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // ASCII capitals and 0xC0 to 0xDE (except 0xD7) lie 0x20 below their small forms: 0xC9 gives
  // 0xE9.
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
    return static_cast<char>(byte + 0x20);
  }
  switch (byte) {
    case 0x8A:  // S caron
    case 0x8C:  // OE
    case 0x8E:  // Z caron
      // These three capitals lie 0x10 below their small forms (0x8A gives 0x9A), while 0x9F pairs
      // with 0xFF.
      return static_cast<char>(byte + 0x10);
    case 0x9F:  // Y diaeresis
      return static_cast<char>(0xFF);
    default:
      return c;
  }
}

}  // namespace scenario
