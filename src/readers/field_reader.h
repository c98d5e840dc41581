#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace scenario {

/// A field that cannot be read: none left, or a number that is not one or does not fit its width.
/// The source reader turns it into its failure path.
class ReadFailure : public std::runtime_error {
 public:
  ReadFailure(std::int32_t line, const std::string& what) : std::runtime_error(what), line_(line) {}
  /// The 1-based line where the field was to be read.
  std::int32_t line() const { return line_; }

 private:
  std::int32_t line_;
};

/// Reads a text source field by field. Fields end at commas and line ends (CR LF, or a lone CR
/// or LF); number fields also end at blanks. Blanks (spaces and tabs) before a field are skipped.
/// A comma or line end right after a field is consumed with it.
class FieldReader {
 public:
  /// Reads from `content`, which must outlive the reader.
  explicit FieldReader(std::string_view content) : text_(content) {}

  /// The next field as text, up to the next comma or line end. Blanks at its end are dropped.
  std::string read_text();
  /// The next field as a 32-bit signed number.
  std::int32_t read_long();
  /// The next field as a 16-bit signed number.
  std::int16_t read_integer();
  /// The next field as an 8-bit unsigned number.
  std::uint8_t read_byte();

  /// True once every character has been consumed.
  bool at_end() const { return pos_ >= text_.size(); }

  /// The 1-based line on which the last field read started.
  std::int32_t field_line() const { return field_line_; }
  /// The 1-based line of the next character to read.
  std::int32_t line() const { return line_; }

 private:
  void skip_blanks();
  /// Consumes a comma or a whole line end, if one is next.
  void consume_separator();
  void start_field(const char* what);
  std::int64_t read_number(std::int64_t min, std::int64_t max, const char* width);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::int32_t line_ = 1;
  std::int32_t field_line_ = 1;
};

/// True when `field` contains `word`, letter case ignored (ASCII letters).
bool contains_ignore_case(std::string_view field, std::string_view word);
/// True when `field` contains `word` exactly.
inline bool contains_exact(std::string_view field, std::string_view word) {
  return field.find(word) != std::string_view::npos;
}

}  // namespace scenario
