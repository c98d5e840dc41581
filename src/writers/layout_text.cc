/*
 * Lays out UTF-8 text in fixed-width cells by counting characters rather than bytes.
 * character_count and cut_to step through the text one character at a time, and the padding
 * helpers cut the text first, so the blanks they add are never fewer than zero.
 */
#include "writers/layout_text.h"

#include "platform/windows_1252.h"

namespace scenario {
namespace {

/// The length in bytes of the character at the start of `text`.
std::size_t character_length(std::string_view text) {
  const auto c = next_utf8_char(text);
  // A byte that starts no readable character moves the walk on by one, so the loops always advance
  // and still end.
  return c ? c->length : 1;
}

}  // namespace

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += character_length(text.substr(i))) {
    ++count;
  }
  return count;
}

std::string cut_to(std::string_view text, std::size_t width) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < width && i < text.size(); ++n) {
    i += character_length(text.substr(i));
  }
  return std::string(text.substr(0, i));
}

std::string padded(std::string_view text, std::size_t width) {
  std::string out = cut_to(text, width);
  out.append(width - character_count(out), ' ');
  return out;
}

std::string right_aligned(std::string_view text, std::size_t width) {
  const std::string cut = cut_to(text, width);
  return std::string(width - character_count(cut), ' ') + cut;
}

std::string centred(std::string_view text, std::size_t width) {
  const std::string cut = cut_to(text, width);
  // Example: with width 9 and "ROSETO" (6 characters), left = (9 - 6) / 2 = 1, and padded then
  // adds the other 2 blanks on the right.
  const std::size_t left = (width - character_count(cut)) / 2;
  return padded(std::string(left, ' ') + cut, width);
}

}  // namespace scenario
