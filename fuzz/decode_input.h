#pragma once

#include <cstddef>
#include <cstdint>

namespace scenario::fuzz {

/// Reads `data` back as the author's tool reads built files. The first byte chooses: 0 a
/// scenario-table file, 1 a grid file, 2 a profile file, each decoded and, when it decodes,
/// dumped as text, JSON and CSV; 3 a whole scenario for `plot`: a 32-bit little-endian length and
/// the table, a length and the grid, then the profile (the rest; none when empty); 4 a
/// `dump --json` document for `pack`, its files read back, checked and written into memory (the
/// first byte counts modulo 5). Every outcome must be a refusal or a finished output: no crash,
/// no hang, no unbounded memory, no message longer than a few lines.
void decode_input(const std::uint8_t* data, std::size_t size);

}  // namespace scenario::fuzz
