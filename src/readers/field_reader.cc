/*
 * Implements FieldReader as a cursor over a text source. Each read follows the same path:
 * start_field checks for the end, scans to the field's end, and finish_field records the field's
 * place and text. consume_separator then passes one comma or line end, keeping the line count and
 * the offset where the line starts, from which columns are computed. A number is parsed from its
 * token only after the cursor has moved on, so a ReadFailure leaves the reader past the bad field.
 * Fields that read without failure go to the record list, the optional log and, for rounded
 * numbers, the watcher.
 */
#include "readers/field_reader.h"

#include <algorithm>
#include <limits>

#include "platform/windows_1252.h"

namespace scenario {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
  return c == '\r' || c == '\n';
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// The cut is taken on the Windows-1252 text before conversion, where each character is one byte,
// so the limit counts source characters even when the UTF-8 result is longer.
std::string quoted_text(std::string_view text) {
  constexpr std::size_t k_most = 60;
  const bool cut = text.size() > k_most;
  // Built piece by piece: GCC 12 warns wrongly about `"..." + std::string` when optimising.
  std::string quoted = "\"";
  quoted += windows_1252_to_utf8(text.substr(0, k_most));
  quoted += cut ? "\xE2\x80\xA6\"" : "\"";
  return quoted;
}

bool contains_ignore_case(std::string_view field, std::string_view word) {
  const auto it = std::search(field.begin(), field.end(), word.begin(), word.end(),
                              [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
  // std::search finds an empty word at field.begin(), which equals field.end() when the field is
  // empty too; the word.empty() test makes an empty word count as contained even then.
  return it != field.end() || word.empty();
}

void FieldReader::skip_blanks() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) {
    ++pos_;
  }
}

// A CR LF pair counts as one line end, and so does a lone CR or LF; line_begin_ moves to the next
// line's first character so that column() restarts at 1.
void FieldReader::consume_separator() {
  if (pos_ >= text_.size()) {
    return;
  }
  const char c = text_[pos_];
  if (c == ',') {
    ++pos_;
  } else if (c == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') {
      ++pos_;
    }
    ++line_;
    line_begin_ = pos_;
  } else if (c == '\n') {
    ++pos_;
    ++line_;
    line_begin_ = pos_;
  }
}

std::string_view FieldReader::rest_of_line() const {
  std::size_t end = pos_;
  while (end < text_.size() && !is_line_end(text_[end])) {
    ++end;
  }
  return text_.substr(pos_, end - pos_);
}

void FieldReader::skip_rest_of_line() {
  // When the last field's separator was already a line end, line_ has moved past last_.line and
  // nothing is skipped, so the following line is never passed over.
  if (line_ != last_.line) {
    return;
  }
  while (pos_ < text_.size() && !is_line_end(text_[pos_])) {
    ++pos_;
  }
  consume_separator();
}

void FieldReader::finish_field(std::size_t begin, std::size_t end) {
  // Called before consume_separator, so ended_at_comma sees the separator itself. Example: with
  // line_begin_ 0, begin 4 and end 7, the columns are 5 to 7; an empty field (end == begin) gets
  // last_column equal to column.
  last_ = FieldSpot{};
  last_.line = field_line_;
  last_.column = static_cast<std::int32_t>(begin - line_begin_) + 1;
  last_.last_column = last_.column + static_cast<std::int32_t>(end > begin ? end - begin - 1 : 0);
  last_.text = std::string(text_.substr(begin, end - begin));
  last_.ended_at_comma = pos_ < text_.size() && text_[pos_] == ',';
}

void FieldReader::start_field(const char* what) {
  // The end test comes before blanks are skipped, so trailing blanks at the very end of the source
  // still yield an empty field rather than a failure.
  if (at_end()) {
    throw ReadFailure(line_, column(), column(),
                      std::string("the source ended where ") + what + " was expected",
                      ReadFailure::Cause::source_ended);
  }
  skip_blanks();
  field_line_ = line_;
}

std::string FieldReader::read_text() {
  start_field("a field");
  const std::size_t begin = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && !is_line_end(text_[pos_])) {
    ++pos_;
  }
  std::size_t end = pos_;
  // Only the recorded text is trimmed; pos_ stays on the separator, so consume_separator still
  // finds it.
  while (end > begin && is_blank(text_[end - 1])) {
    --end;
  }
  finish_field(begin, end);
  record_fields_.push_back(last_);
  if (log_ != nullptr) {
    log_->push_back(last_);
  }
  consume_separator();
  return last_.text;
}

// A number is an optional sign, digits and an optional fraction after a point; a fraction is
// rounded to the nearest whole number, an exact half to the even neighbour.
std::int64_t FieldReader::read_number(std::int64_t min, std::int64_t max, const char* width) {
  start_field("a number");
  const std::size_t begin = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && !is_line_end(text_[pos_]) &&
         !is_blank(text_[pos_])) {
    ++pos_;
  }
  const std::string_view token = text_.substr(begin, pos_ - begin);
  // Blanks after the token are skipped so that a comma after them is taken as this field's
  // separator; with no comma after them, "12 34" reads as two numbers.
  skip_blanks();
  finish_field(begin, begin + token.size());
  consume_separator();

  // The field is already consumed and recorded in last_ here, so both failures point at it and the
  // next read starts after it.
  auto not_a_number = [&]() {
    return ReadFailure(field_line_, last_.column, last_.last_column,
                       quoted_text(token) + " is not a number", ReadFailure::Cause::not_a_number);
  };
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  const std::size_t digits_begin = i;
  // Capping at a twentieth of the maximum keeps magnitude * 10 + 9 far from overflow; a capped
  // value always fails as too large, whatever min and max are.
  constexpr std::int64_t k_cap = std::numeric_limits<std::int64_t>::max() / 20;
  std::int64_t magnitude = 0;
  bool huge = false;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
    magnitude = magnitude * 10 + (token[i] - '0');
    if (magnitude > k_cap) {
      huge = true;
      magnitude = k_cap;
    }
    ++i;
  }
  std::size_t digit_count = i - digits_begin;
  bool had_fraction = false;
  if (i < token.size() && token[i] == '.') {
    ++i;
    const std::size_t fraction_begin = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
      ++i;
    }
    // Fraction digits count as digits, so ".5" is a number (it rounds to 0), while "." or "+"
    // alone is not.
    digit_count += i - fraction_begin;
    const std::string_view fraction = token.substr(fraction_begin, i - fraction_begin);
    // Zeros alone are no fraction, so "7.00" does not reach the rounding watcher.
    had_fraction = fraction.find_first_not_of('0') != std::string_view::npos;
    // Rounding works on the magnitude, before the sign is applied: "2.5" stays 2, "3.5" becomes 4,
    // "2.51" becomes 3 and "-2.5" becomes -2.
    if (!fraction.empty() && fraction[0] >= '5') {
      const bool above_half =
          fraction[0] > '5' || fraction.substr(1).find_first_not_of('0') != std::string_view::npos;
      if (above_half || magnitude % 2 != 0) {
        ++magnitude;
      }
    }
  }
  if (digit_count == 0 || i != token.size()) {
    throw not_a_number();
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (huge || value < min || value > max) {
    throw ReadFailure(field_line_, last_.column, last_.last_column,
                      quoted_text(token) + " does not fit " + width, ReadFailure::Cause::too_large);
  }
  // Only a number that passed both checks is listed in record_fields_ and the log; the watcher
  // gets the index it has there since begin_record.
  last_.had_fraction = had_fraction;
  last_.value = value;
  record_fields_.push_back(last_);
  if (log_ != nullptr) {
    log_->push_back(last_);
  }
  if (had_fraction && on_rounded_) {
    on_rounded_(last_, record_fields_.size() - 1);
  }
  return value;
}

std::int32_t FieldReader::read_long() {
  // read_number has already held the value to the 32-bit range, so the cast keeps it.
  return static_cast<std::int32_t>(read_number(std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max(),
                                               "a 32-bit number"));
}

std::int16_t FieldReader::read_integer() {
  return static_cast<std::int16_t>(read_number(std::numeric_limits<std::int16_t>::min(),
                                               std::numeric_limits<std::int16_t>::max(),
                                               "a 16-bit number"));
}

std::uint8_t FieldReader::read_byte() {
  return static_cast<std::uint8_t>(read_number(0, 255, "a byte (0 to 255)"));
}

}  // namespace scenario
