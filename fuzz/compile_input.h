#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace scenario::fuzz {

/// Compiles `data` in `folder`: the bytes before the first NUL are the line source, the rest the
/// train source. Every outcome must be a recorded code or a reported failure.
void compile_input(const std::filesystem::path& folder, const std::uint8_t* data, std::size_t size);

}  // namespace scenario::fuzz
