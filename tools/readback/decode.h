#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/scenario_table.h"
#include "model/track_grid.h"
#include "platform/checked_read.h"
#include "readback/decoded_plan.h"

namespace scenario::tool {

/// The three binary files of a built scenario.
enum class BinaryKind : std::uint8_t { profile, table, grid };

/// "profile file", "scenario-table file", "grid file".
const char* binary_kind_name(BinaryKind kind);

/// A file whose content is not what its kind must hold: says what was expected and what was found.
class DecodeError : public std::runtime_error {
 public:
  explicit DecodeError(const std::string& what) : std::runtime_error(what) {}
};

/// The longest line a scenario can have, in metres: no valid binary file belongs to a longer one.
inline constexpr std::int64_t k_longest_line_m = 1'000'000;

/// The most bytes a file of `kind` can hold, from its format and the longest line: the grid
/// round((1,000,000 + 7000) / 50) + 1 cells of 15 bytes, the profile 2 x 1,007,001 elements of at
/// most 10 bytes, the table 87 records of 34 bytes with texts of at most 65,535 bytes.
std::uint64_t largest_file_bytes(BinaryKind kind);

/// What a read of any binary file may hold, for the platform's checked read: the largest kind's
/// size, so that a file under another kind's name is still read and recognised by its content.
ReadLimit binary_read_limit();

/// Refuses, before decoding, a file of `kind` larger than any line can make (smaller ones are
/// told apart by the decoder, which names what is missing). Throws DecodeError.
void check_file_size(BinaryKind kind, std::uint64_t size);

/// The kind a file name stands for: "..._linea.dat" is a profile file, "....sim" a scenario-table
/// file, any other "....dat" a grid file. Nothing for other names.
std::optional<BinaryKind> kind_from_name(const std::filesystem::path& path);

/// The grid file: a whole number of 15-byte cells, at least two, with the format marker 5121 in
/// cell 1. Throws DecodeError.
TrackGrid decode_grid(std::string_view bytes);

/// The scenario-table file: exactly 87 records, each 34 bytes plus its text, with the format
/// marker 610 in slot 85. Throws DecodeError.
ScenarioTable decode_table(std::string_view bytes);

/// The profile file: an even number of elements, each a tag 0, 2 or 5 with its value, nothing
/// after the last. Throws DecodeError.
DecodedPlan decode_profile(std::string_view bytes);

/// Checks a grid against the line length its scenario table holds (slot 84): the grid must have
/// round((L + 7000) / 50) + 1 cells. Throws DecodeError.
void check_grid_against_table(const TrackGrid& grid, const ScenarioTable& table);

/// Checks a profile against the line length its scenario table holds: metres 0 .. L + 7000.
void check_profile_against_table(const DecodedPlan& plan, const ScenarioTable& table);

/// The kind whose decoder accepts `bytes`, if any; used to tell an author which file they gave.
std::optional<BinaryKind> guess_kind(std::string_view bytes);

}  // namespace scenario::tool
