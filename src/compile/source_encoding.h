#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/diagnostic.h"

namespace scenario {

/// How the author's source files are read.
enum class SourceEncoding : std::uint8_t {
  automatic,    // UTF-8 when the file is valid UTF-8 with non-ASCII characters, else Windows-1252
  utf8,         // UTF-8, converted; bytes that are not UTF-8 are errors
  windows_1252  // the bytes as they are, the simulator's own code page
};

/// An author's source as the compile step gets it.
struct PreparedSource {
  std::string text;        // Windows-1252, as the readers take it
  bool from_utf8 = false;  // the file was read as UTF-8 and converted
  Diagnostics diagnostics;
};

/// `bytes` without the UTF-8 byte-order mark that may lead them.
std::string_view without_byte_order_mark(std::string_view bytes);

/// Converts an author's source to Windows-1252. A file converted from UTF-8 gets one warning that
/// names it (at its first non-ASCII character); a character the code page lacks, or a byte that
/// is not UTF-8 when UTF-8 was asked for, is an error at its line and column (it becomes '?').
/// A leading byte-order mark is dropped. Windows-1252 files come back byte for byte.
PreparedSource prepare_source(std::string_view bytes, SourceEncoding encoding, SourceKind source,
                              const std::string& file_name);

}  // namespace scenario
