#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scenario::tool::lsp {

/// What an editor counts a line's characters in: UTF-8 bytes or UTF-16 code units (the protocol's
/// default). Findings count characters (code points), so "Città" is 5 columns either way.
enum class PositionUnit : std::uint8_t { utf8, utf16 };

/// A document's text as the editor holds it (UTF-8), with its lines: they end at CR, LF or CR LF,
/// as the readers and the protocol count them.
class DocumentText {
 public:
  DocumentText() : DocumentText(std::string()) {}
  explicit DocumentText(std::string text);

  const std::string& text() const { return text_; }
  /// The number of lines; a last line without a line end counts, and an empty text has one.
  std::int32_t line_count() const { return static_cast<std::int32_t>(starts_.size()); }
  /// Line `index` (0-based) without its line end; empty when there is no such line.
  std::string_view line(std::int32_t index) const;

  /// The offset in the editor's unit, within line `index`, where the character of 1-based column
  /// `column` begins (columns past the line's end: its end).
  std::int64_t offset_of_column(std::int32_t index, std::int32_t column, PositionUnit unit) const;
  /// The 1-based column of the character at `offset` (editor's unit) in line `index`; an offset
  /// within a character or past the end falls on that character or the column after the end.
  std::int32_t column_of_offset(std::int32_t index, std::int64_t offset, PositionUnit unit) const;
  /// The byte offset in the whole text of a position in the editor's unit (clamped to the line).
  std::size_t byte_of_position(std::int32_t index, std::int64_t offset, PositionUnit unit) const;

  /// Replaces the text between two positions (editor's unit) with `with`.
  void replace(std::int32_t from_line, std::int64_t from_offset, std::int32_t to_line,
               std::int64_t to_offset, std::string_view with, PositionUnit unit);

 private:
  void index_lines();

  std::string text_;
  std::vector<std::size_t> starts_;  // where each line starts
  std::vector<std::size_t> ends_;    // where each line's end (or the text's end) is
};

/// The number of bytes of the UTF-8 character that starts with `lead` (1 for a byte that cannot
/// lead one, so that every byte is passed once).
std::size_t utf8_length(unsigned char lead);

}  // namespace scenario::tool::lsp
