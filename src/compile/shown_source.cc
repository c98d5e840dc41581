/*
 * Holds an author's source as UTF-8 text with a start and end offset for each line, so findings
 * can quote a line and mark columns in characters. The constructor converts the text once and
 * builds the line index. line and first_field only read from that index and never look at the
 * bytes the source came from.
 */
#include "compile/shown_source.h"

#include "platform/windows_1252.h"

namespace scenario {
namespace {

/// UTF-8 kept, with each byte that is not UTF-8 shown as U+FFFD.
std::string utf8_shown(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // An undecodable byte advances by one and is replaced by the three UTF-8 bytes of U+FFFD, so
    // each bad byte stays one character wide.
    const auto c = next_utf8_char(text.substr(i));
    const std::size_t length = c ? c->length : 1;
    shown += c ? text.substr(i, length) : std::string_view("\xEF\xBF\xBD");
    i += length;
  }
  return shown;
}

}  // namespace

ShownSource::ShownSource(std::string name, std::string_view text, bool is_utf8)
    : name_(std::move(name)), text_(is_utf8 ? utf8_shown(text) : windows_1252_to_utf8(text)) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c != '\r' && c != '\n') {
      continue;
    }
    starts_.push_back(start);
    ends_.push_back(i);
    // CR LF ends one line: skipping the LF keeps it from ending an empty line. "a\r\nb" gives the
    // lines "a" and "b", but "a\r\rb" gives "a", "" and "b".
    if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') {
      ++i;
    }
    start = i + 1;
  }
  // Text that ends with a line end gets no empty last line.
  if (start < text_.size()) {
    starts_.push_back(start);
    ends_.push_back(text_.size());
  }
}

std::string_view ShownSource::line(std::int32_t number) const {
  if (number < 1 || number > line_count()) {
    return {};
  }
  const auto i = static_cast<std::size_t>(number - 1);
  return std::string_view(text_).substr(starts_[i], ends_[i] - starts_[i]);
}

}  // namespace scenario

namespace scenario {

std::pair<std::int32_t, std::int32_t> ShownSource::first_field(std::int32_t number) const {
  const std::string_view text = line(number);
  std::int32_t column = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] != ',') {
    const auto c = next_utf8_char(text.substr(i));
    ++column;
    // Columns count characters, not bytes. first keeps the first nonblank column and last moves to
    // each later one, so trailing blanks drop out; " ab ,x" gives {2, 3}.
    if (text[i] != ' ' && text[i] != '\t') {
      first = first == 0 ? column : first;
      last = column;
    }
    i += c ? c->length : 1;
  }
  return {first, last};
}

}  // namespace scenario
