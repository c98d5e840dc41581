#include "readback/display_text.h"

#include <cstdint>

#include "platform/windows_1252.h"

namespace scenario::tool {
namespace {

/// The length of the well-formed UTF-8 sequence at `at`, or 0 when there is none.
std::size_t sequence_length(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t extra = 0;
  std::uint32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (bytes.size() - at <= extra) {
    return 0;
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    cp = (cp << 6) | (next & 0x3Fu);
  }
  const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF) {
    return 0;
  }
  return extra + 1;
}

void append_escape(std::string& out, unsigned value) {
  constexpr const char* k_hex = "0123456789abcdef";
  out += "\\x";
  out += k_hex[(value >> 4) & 0xFu];
  out += k_hex[value & 0xFu];
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequence_length(bytes, i);
    if (n == 0) {
      return false;
    }
    i += n;
  }
  return true;
}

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

}  // namespace scenario::tool
