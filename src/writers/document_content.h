#pragma once

#include <span>
#include <string_view>

namespace scenario {

/// The fixed lines of the five documents the program carries, in file order. Texts are UTF-8 here
/// and become Windows-1252 when written.
std::span<const std::string_view> line_source_lines();
std::span<const std::string_view> train_source_lines();
std::span<const std::string_view> notes_lines();
std::span<const std::string_view> slowdown_order_lines();
std::span<const std::string_view> train_card_lines();

}  // namespace scenario
