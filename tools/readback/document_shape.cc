/*
 * Tracks where a reader is in a JSON text, and scans the raw text once for values nested deeper or
 * longer than a dump document holds. JsonPath keeps one frame per open object or array: an object
 * frame remembers its current key, an array frame counts the values begun, so the last index is
 * values - 1. check_document_shape calls begin_value before each value and enter or leave at each
 * bracket, so its messages name the place, as in "files[2].cells[5].value_a".
 */
#include "readback/document_shape.h"

#include <algorithm>

#include "readback/display_text.h"

namespace scenario::tool {

// Outside an object, at the top or in an array, the key is dropped.
void JsonPath::key(std::string_view key) {
  if (in_object()) {
    frames_.back().key = first_bytes(key);
  }
}

std::string JsonPath::text() const {
  std::string out;
  for (const Frame& f : frames_) {
    if (f.object) {
      if (!f.key.empty()) {
        out += (out.empty() ? "" : ".") + f.key;
      }
    } else if (f.values > 0) {
      // After the first value of an array, values is 1 and the index shown is [0]; an array with
      // nothing begun adds no index.
      out += "[" + std::to_string(f.values - 1) + "]";
    }
  }
  return out.empty() ? "the document" : out;
}

namespace {

bool ends_literal(char c) {
  switch (c) {
    case ',':
    case ':':
    case '[':
    case ']':
    case '{':
    case '}':
    case '"':
    case ' ':
    case '\t':
    case '\n':
    case '\r':
      return true;
    default:
      return false;
  }
}

}  // namespace

void check_document_shape(std::string_view text) {
  JsonPath path;
  bool expect_key = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      // A backslash and the byte after it are passed together, so an escaped quote does not end
      // the string; an unterminated string runs to the end of the text.
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"') {
        end += text[end] == '\\' ? std::size_t{2} : std::size_t{1};
      }
      end = std::min(end, text.size());
      const std::string_view body = text.substr(i + 1, end - i - 1);
      // A key is not a value, so only a string in value position takes the next index of its
      // array.
      if (!expect_key) {
        path.begin_value();
      }
      if (body.size() > k_max_document_string_bytes) {
        throw DocumentError(path.text() + ": a " + (expect_key ? "key" : "string") + " of " +
                            std::to_string(body.size()) + " bytes (\"" + first_bytes(body) +
                            "\"), but no string of a dump document is longer than " +
                            std::to_string(k_max_document_string_bytes));
      }
      if (expect_key) {
        path.key(body);
        expect_key = false;
      }
      i = end + 1;
    } else if (c == '{' || c == '[') {
      path.begin_value();
      // depth() counts the containers already open, so with a limit of 16 the check fires when
      // this one would be the 17th.
      if (path.depth() == k_max_document_depth) {
        throw DocumentError(path.text() + ": values nested more than " +
                            std::to_string(k_max_document_depth) +
                            " deep, but a dump document nests at most 7");
      }
      c == '{' ? path.enter_object() : path.enter_array();
      expect_key = c == '{';
      ++i;
    } else if (c == '}' || c == ']') {
      path.leave();
      expect_key = false;
      ++i;
    } else if (c == ',') {
      // After a comma an object expects a key, and an array expects a value.
      expect_key = path.in_object();
      ++i;
    } else if (ends_literal(c)) {
      ++i;  // ':' and blanks
    } else {
      std::size_t end = i;
      while (end < text.size() && !ends_literal(text[end])) {
        ++end;
      }
      path.begin_value();
      if (end - i > k_max_document_literal_chars) {
        throw DocumentError(path.text() + ": a value of " + std::to_string(end - i) +
                            " characters (" + first_bytes(text.substr(i, end - i)) +
                            "), but no number of a dump document has more than " +
                            std::to_string(k_max_document_literal_chars));
      }
      i = end;
    }
  }
}

}  // namespace scenario::tool
