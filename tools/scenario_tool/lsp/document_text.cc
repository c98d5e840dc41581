#include "scenario_tool/lsp/document_text.h"

#include <algorithm>

namespace scenario::tool::lsp {

std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  return lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
}

namespace {

/// The width of a character of `bytes` UTF-8 bytes in `unit`: UTF-16 needs two units for a
/// character beyond U+FFFF (four UTF-8 bytes).
std::int64_t width(std::size_t bytes, PositionUnit unit) {
  if (unit == PositionUnit::utf8) {
    return static_cast<std::int64_t>(bytes);
  }
  return bytes == 4 ? 2 : 1;
}

/// The length of the character at `at` of `line`, not past its end.
std::size_t char_at(std::string_view line, std::size_t at) {
  return std::min(utf8_length(static_cast<unsigned char>(line[at])), line.size() - at);
}

}  // namespace

DocumentText::DocumentText(std::string text) : text_(std::move(text)) {
  index_lines();
}

void DocumentText::index_lines() {
  starts_.assign(1, 0);
  ends_.clear();
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == '\r' || text_[i] == '\n') {
      ends_.push_back(i);
      if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') {
        ++i;
      }
      starts_.push_back(i + 1);
    }
  }
  ends_.push_back(text_.size());
}

std::string_view DocumentText::line(std::int32_t index) const {
  if (index < 0 || index >= line_count()) {
    return {};
  }
  const auto i = static_cast<std::size_t>(index);
  return std::string_view(text_).substr(starts_[i], ends_[i] - starts_[i]);
}

std::int64_t DocumentText::offset_of_column(std::int32_t index, std::int32_t column,
                                            PositionUnit unit) const {
  const std::string_view text = line(index);
  std::int64_t offset = 0;
  std::size_t at = 0;
  for (std::int32_t c = 1; c < column && at < text.size(); ++c) {
    const std::size_t n = char_at(text, at);
    offset += width(n, unit);
    at += n;
  }
  return offset;
}

namespace {

/// Where the character at `offset` (editor's unit) of `line` begins: its byte and its 1-based
/// column. An offset within a character falls on that character; one past the end on the end.
std::pair<std::size_t, std::int32_t> character_at(std::string_view line, std::int64_t offset,
                                                  PositionUnit unit) {
  std::size_t at = 0;
  std::int32_t column = 1;
  for (std::int64_t passed = 0; at < line.size(); ++column) {
    const std::size_t n = char_at(line, at);
    if (passed + width(n, unit) > offset) {
      break;
    }
    passed += width(n, unit);
    at += n;
  }
  return {at, column};
}

}  // namespace

std::int32_t DocumentText::column_of_offset(std::int32_t index, std::int64_t offset,
                                            PositionUnit unit) const {
  return character_at(line(index), offset, unit).second;
}

std::size_t DocumentText::byte_of_position(std::int32_t index, std::int64_t offset,
                                           PositionUnit unit) const {
  if (index < 0) {
    return 0;
  }
  if (index >= line_count()) {
    return text_.size();
  }
  return starts_[static_cast<std::size_t>(index)] + character_at(line(index), offset, unit).first;
}

void DocumentText::replace(std::int32_t from_line, std::int64_t from_offset, std::int32_t to_line,
                           std::int64_t to_offset, std::string_view with, PositionUnit unit) {
  const std::size_t from = byte_of_position(from_line, from_offset, unit);
  const std::size_t to = std::max(from, byte_of_position(to_line, to_offset, unit));
  text_.replace(from, to - from, with);
  index_lines();
}

}  // namespace scenario::tool::lsp
