#pragma once

#include <cstddef>
#include <cstdint>

namespace scenario::fuzz {

/// Feeds `data` to the language server as an editor would, in memory: the bytes before the first
/// NUL are a line source and the rest its train source (as `compile_input` splits them), both
/// opened; then the train source is edited at a place and with a text the input chooses, and
/// hover, go-to-definition, outline and completion are asked at places it chooses. Every answer
/// must be one, never a crash.
void lsp_input(const std::uint8_t* data, std::size_t size);

}  // namespace scenario::fuzz
