#include "readback/display_text.h"

#include <cstdint>

#include "platform/windows_1252.h"

namespace scenario::tool {
namespace {

void append_escape(std::string& out, unsigned value) {
  constexpr const char* k_hex = "0123456789abcdef";
  out += "\\x";
  out += k_hex[(value >> 4) & 0xFu];
  out += k_hex[value & 0xFu];
}

}  // namespace

std::string utf8_text(std::string_view bytes) {
  return is_utf8(bytes) ? std::string(bytes) : windows_1252_to_utf8(bytes);
}

std::string shown(std::string_view bytes) {
  const std::string text = utf8_text(bytes);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A tab moves the cursor and nothing more; it stays, so carets under source lines line up.
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      append_escape(out, byte);
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // U+0080 to U+009F: the C1 controls, which some terminals obey like ESC sequences.
      append_escape(out, static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string shown_1252(std::string_view text) {
  return shown(windows_1252_to_utf8(text));
}

std::string first_bytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return std::string(text);
  }
  std::size_t cut = limit;
  // Back to the start of the character the limit falls in (continuation bytes are 10xxxxxx).
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string csv_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  return out + '"';
}

}  // namespace scenario::tool
