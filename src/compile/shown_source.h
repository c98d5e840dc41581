#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scenario {

/// An author's source as findings show it: the name the author knows it by and its text in UTF-8,
/// with where each line starts. Lines end at CR, LF or CR LF, as the readers count them.
class ShownSource {
 public:
  ShownSource() = default;
  /// `text` is taken as UTF-8 when `is_utf8` (each byte that is not UTF-8 shown as U+FFFD, one
  /// character as the columns count it), else as Windows-1252.
  ShownSource(std::string name, std::string_view text, bool is_utf8);

  const std::string& name() const { return name_; }
  /// The number of lines; a last line without a line end counts.
  std::int32_t line_count() const { return static_cast<std::int32_t>(starts_.size()); }
  /// Line `number` (1-based) without its line end; empty when there is no such line.
  std::string_view line(std::int32_t number) const;
  /// The first and last column (1-based, in characters) of the first field of line `number`:
  /// from its first character that is not a blank to the last one before a comma or the line's
  /// end, blanks at its end left out. {0, 0} when the line holds no field.
  std::pair<std::int32_t, std::int32_t> first_field(std::int32_t number) const;

 private:
  std::string name_;
  std::string text_;                 // UTF-8, line ends as they were
  std::vector<std::size_t> starts_;  // where each line starts in `text_`
  std::vector<std::size_t> ends_;    // where each line's end (or the text's end) is
};

}  // namespace scenario
