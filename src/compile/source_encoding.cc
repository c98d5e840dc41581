/*
 * Turns an author's source bytes into the Windows-1252 text the readers take, with a line and
 * column for each problem found. prepare_source picks the path: Windows-1252 bytes come back
 * untouched, and in automatic mode they also stay untouched unless they are valid UTF-8 holding
 * some non-ASCII character. Otherwise from_utf8 converts one character at a time, stepping a
 * Cursor so that each diagnostic points at its place. Characters the code page lacks and
 * undecodable bytes both become '?', so each character gives one output byte.
 */
#include "compile/source_encoding.h"

#include <cstdio>

#include "platform/windows_1252.h"

namespace scenario {
namespace {

/// Line and column (1-based, in characters) of a place in a source, lines ending at CR, LF or
/// CR LF as the readers count them.
struct Cursor {
  std::int32_t line = 1;
  std::int32_t column = 1;
  bool after_cr = false;

  void step(char32_t c) {
    // An LF right after a CR is the second half of one line end, so it adds neither a line nor a
    // column.
    if (c == '\n' && after_cr) {
      after_cr = false;
      return;
    }
    after_cr = c == '\r';
    if (c == '\r' || c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
};

std::string code_point_name(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

std::string byte_name(unsigned char byte) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(byte));
  return buffer;
}

/// Where `bytes` stop being UTF-8 (their size when they are UTF-8 throughout), and whether a
/// character beyond ASCII comes before that.
struct Utf8Scan {
  std::size_t invalid_at = 0;
  bool non_ascii = false;
};

Utf8Scan scan_utf8(std::string_view bytes) {
  Utf8Scan scan;
  std::size_t i = 0;
  // The scan stops at the first undecodable byte, so non_ascii covers only the characters before
  // it.
  while (i < bytes.size()) {
    const auto c = next_utf8_char(bytes.substr(i));
    if (!c) {
      break;
    }
    scan.non_ascii = scan.non_ascii || c->code_point >= 0x80;
    i += c->length;
  }
  scan.invalid_at = i;
  return scan;
}

Diagnostic at(const Cursor& cursor, SourceKind source, Finding finding, std::string message) {
  return make_finding(finding, SourcePlace{source, cursor.line}, cursor.column, std::move(message));
}

PreparedSource from_utf8(std::string_view bytes, SourceKind source, const std::string& file_name) {
  PreparedSource prepared;
  prepared.from_utf8 = true;
  prepared.text.reserve(bytes.size());
  // The mark is dropped before the Cursor starts, so it takes no column.
  bytes = without_byte_order_mark(bytes);
  Cursor cursor;
  bool warned = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = next_utf8_char(bytes.substr(i));
    if (!c) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      prepared.diagnostics.push_back(
          at(cursor, source, Finding::encoding_not_utf8,
             "byte " + byte_name(byte) +
                 " is not UTF-8 in a file read as UTF-8: save the file "
                 "as UTF-8, or give --encoding=windows-1252 if it is written in Windows-1252"));
      prepared.text.push_back('?');
      // The bad byte is stepped as one character, so later columns on the line stay aligned with
      // the '?' written for it.
      cursor.step(byte);
      ++i;
      continue;
    }
    const std::string_view shown = bytes.substr(i, c->length);
    // Only the first non-ASCII character gets this warning; later ones are converted without one
    // unless the code page lacks them.
    if (c->code_point >= 0x80 && !warned) {
      warned = true;
      prepared.diagnostics.push_back(
          at(cursor, source, Finding::encoding_utf8,
             (is_utf8(file_name) ? file_name : windows_1252_to_utf8(file_name)) +
                 " is UTF-8: its characters beyond ASCII (the first, '" + std::string(shown) +
                 "', here) are converted to Windows-1252, the code page the simulator reads; save "
                 "the file as Windows-1252 to read it byte for byte"));
    }
    if (const auto byte = windows_1252_byte(c->code_point)) {
      prepared.text.push_back(*byte);
    } else {
      // Built piece by piece: GCC 12 warns wrongly about `"..." + std::string` when optimising.
      std::string message = "'";
      message += shown;
      message += "' (" + code_point_name(c->code_point) +
                 ") has no code in Windows-1252, the code page the simulator reads: replace it "
                 "with a letter or sign of Western European text";
      prepared.diagnostics.push_back(
          at(cursor, source, Finding::encoding_no_windows_1252, std::move(message)));
      prepared.text.push_back('?');
    }
    cursor.step(c->code_point);
    i += c->length;
  }
  return prepared;
}

}  // namespace

std::string_view without_byte_order_mark(std::string_view bytes) {
  constexpr std::string_view k_byte_order_mark = "\xEF\xBB\xBF";
  return bytes.starts_with(k_byte_order_mark) ? bytes.substr(k_byte_order_mark.size()) : bytes;
}

PreparedSource prepare_source(std::string_view bytes, SourceEncoding encoding, SourceKind source,
                              const std::string& file_name) {
  if (encoding == SourceEncoding::windows_1252) {
    return PreparedSource{std::string(bytes), false, {}};
  }
  const Utf8Scan scan = scan_utf8(bytes);
  const bool valid = scan.invalid_at == bytes.size();
  // With SourceEncoding::utf8 this test is skipped, so even ASCII-only or invalid bytes go through
  // from_utf8, which marks the result from_utf8 and reports each bad byte.
  if (encoding == SourceEncoding::automatic && (!valid || !scan.non_ascii)) {
    // Plain ASCII, or bytes that are not UTF-8: the simulator's own code page, as they are.
    return PreparedSource{std::string(bytes), false, {}};
  }
  return from_utf8(bytes, source, file_name);
}

}  // namespace scenario
