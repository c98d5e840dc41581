#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "output/record_layout.h"

namespace scenario::tool {

/// Where a reader of a JSON document is, for its messages: "files[2].cells[5].value_a". Keys are
/// kept cut to their first bytes, so a path stays short whatever the document holds.
class JsonPath {
 public:
  void enter_object() { frames_.push_back({true, {}, 0}); }
  void enter_array() { frames_.push_back({false, {}, 0}); }
  void leave() {
    if (!frames_.empty()) {
      frames_.pop_back();
    }
  }
  /// The key of the value that follows in the innermost object.
  void key(std::string_view key);
  /// A value begins: in an array it takes the next index.
  void begin_value() {
    if (!frames_.empty() && !frames_.back().object) {
      ++frames_.back().values;
    }
  }
  std::size_t depth() const { return frames_.size(); }
  bool in_object() const { return !frames_.empty() && frames_.back().object; }
  /// "files[2].cells[5].value_a"; "the document" at the top.
  std::string text() const;

 private:
  struct Frame {
    bool object;
    std::string key;     // the current key, cut (objects)
    std::size_t values;  // values begun so far (arrays)
  };
  std::vector<Frame> frames_;
};

/// The bounds of every document `pack` reads, checked before it is parsed: no value of
/// `dump --json` nests deeper, no text of it is longer (a slot's text of 65,535 bytes each
/// written as a six-character escape), and no number has more characters.
inline constexpr std::size_t k_max_document_depth = 16;
inline constexpr std::size_t k_max_document_string_bytes = 6 * k_max_text_bytes;
inline constexpr std::size_t k_max_document_literal_chars = 64;

/// A document that is not what `dump --json` writes; the message names the place and quotes at
/// most the first bytes of a value.
class DocumentError : public std::runtime_error {
 public:
  explicit DocumentError(const std::string& what) : std::runtime_error(what) {}
};

/// Walks the raw text once, without building anything, and refuses a document nested deeper, or
/// holding a longer string or number, than the bounds above, naming where. What is not JSON is
/// left to the parser. Throws DocumentError.
void check_document_shape(std::string_view text);

}  // namespace scenario::tool
