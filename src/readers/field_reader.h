#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/record_trace.h"

namespace scenario {

/// A field that cannot be read: none left, or a number that is not one or does not fit its width.
/// The source reader turns it into its failure path.
class ReadFailure : public std::runtime_error {
 public:
  /// Why the field could not be read.
  enum class Cause : std::uint8_t { source_ended, not_a_number, too_large, other };

  ReadFailure(std::int32_t line, std::int32_t column, std::int32_t last_column,
              const std::string& what, Cause cause = Cause::other)
      : std::runtime_error(what),
        line_(line),
        column_(column),
        last_column_(last_column),
        cause_(cause) {}
  /// The 1-based line where the field was to be read.
  std::int32_t line() const { return line_; }
  /// The 1-based column where the field starts (or where it was to start).
  std::int32_t column() const { return column_; }
  /// The last column of the field (its first when it has no characters).
  std::int32_t last_column() const { return last_column_; }
  Cause cause() const { return cause_; }

 private:
  std::int32_t line_;
  std::int32_t column_;
  std::int32_t last_column_;
  Cause cause_;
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

  /// Starts a new record's list of fields: `record_field(0)` is the next field read.
  void begin_record() { record_fields_.clear(); }
  /// The `index`th field read since `begin_record`, or nullptr when there is none.
  const FieldSpot* record_field(std::size_t index) const {
    return index < record_fields_.size() ? &record_fields_[index] : nullptr;
  }
  /// The number of fields read since `begin_record`.
  std::size_t record_field_count() const { return record_fields_.size(); }
  /// The last field read.
  const FieldSpot& last_field() const { return last_; }
  /// What is left of the current line, without its line end.
  std::string_view rest_of_line() const;
  /// Passes over the rest of the line on which the last field was read, line end included,
  /// unless that line is already behind.
  void skip_rest_of_line();

  /// Called with each number that had a decimal part and its index since `begin_record`.
  void on_rounded(std::function<void(const FieldSpot&, std::size_t)> watcher) {
    on_rounded_ = std::move(watcher);
  }

  /// Appends every field read from now on to `log` as well (nullptr: none), which must outlive
  /// the reader or the next call.
  void log_fields(std::vector<FieldSpot>* log) { log_ = log; }

  /// True once every character has been consumed.
  bool at_end() const { return pos_ >= text_.size(); }

  /// The 1-based line on which the last field read started.
  std::int32_t field_line() const { return field_line_; }
  /// The 1-based line of the next character to read.
  std::int32_t line() const { return line_; }
  /// The 1-based column of the next character to read.
  std::int32_t column() const { return static_cast<std::int32_t>(pos_ - line_begin_) + 1; }

 private:
  void skip_blanks();
  /// Consumes a comma or a whole line end, if one is next.
  void consume_separator();
  void start_field(const char* what);
  /// Records the field that began at `begin` and ends at `end` (before its separator).
  void finish_field(std::size_t begin, std::size_t end);
  std::int64_t read_number(std::int64_t min, std::int64_t max, const char* width);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_begin_ = 0;
  std::int32_t line_ = 1;
  std::int32_t field_line_ = 1;
  FieldSpot last_;
  std::vector<FieldSpot> record_fields_;
  std::function<void(const FieldSpot&, std::size_t)> on_rounded_;
  std::vector<FieldSpot>* log_ = nullptr;
};

/// A text of a source (Windows-1252) as a finding's message quotes it: in UTF-8, between double
/// quotes, and cut to its first 60 characters and "…" when longer.
std::string quoted_text(std::string_view text);

/// True when `field` contains `word`, letter case ignored (ASCII letters).
bool contains_ignore_case(std::string_view field, std::string_view word);
/// True when `field` contains `word` exactly.
inline bool contains_exact(std::string_view field, std::string_view word) {
  return field.find(word) != std::string_view::npos;
}

}  // namespace scenario
