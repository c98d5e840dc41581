#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scenario {

// Text placed in the fixed-width cells of the driver's documents. Texts are UTF-8 and widths
// count characters, as the documents hold one byte per character once written in Windows-1252.

/// The number of characters of UTF-8 `text` (a byte that is not UTF-8 counts as one).
std::size_t character_count(std::string_view text);

/// `text` cut to its first `width` characters.
std::string cut_to(std::string_view text, std::size_t width);

/// `text` followed by blanks up to `width` characters (cut to `width` when longer).
std::string padded(std::string_view text, std::size_t width);

/// `text` after blanks up to `width` characters (cut to `width` when longer).
std::string right_aligned(std::string_view text, std::size_t width);

/// `text` in the middle of `width` characters, the odd blank on the right (cut when longer).
std::string centred(std::string_view text, std::size_t width);

}  // namespace scenario
