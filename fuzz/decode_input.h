#pragma once

#include <cstddef>
#include <cstdint>

namespace scenario::fuzz {

/// Reads `data` back as the author's tool reads built files. The first byte chooses: 0 a
/// scenario-table file, 1 a grid file, 2 a profile file, each decoded and, when it decodes,
/// dumped as text, JSON and CSV; 3 a whole scenario for `plot`: a 32-bit little-endian length and
/// the table, a length and the grid, then the profile (the rest; none when empty). Every
/// outcome must be a refusal or a finished output: no crash, no hang, no unbounded memory.
void decode_input(const std::uint8_t* data, std::size_t size);

}  // namespace scenario::fuzz
