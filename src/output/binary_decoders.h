#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/scenario_table.h"
#include "model/track_grid.h"
#include "output/decoded_plan.h"

namespace scenario {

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

/// The most cells a grid file and the most elements a profile file of a line of at most
/// 1,000,000 m hold: round((1,000,000 + 7000) / 50) + 1 cells, 2 x 1,007,001 elements.
std::uint64_t largest_grid_cells();
std::uint64_t largest_profile_elements();

/// The most bytes a file of `kind` can hold, from its format and the longest line: the grid
/// its largest cell count of 15 bytes, the profile its largest element count of at most 10 bytes,
/// the table 87 records of 34 bytes with texts of at most 65,535 bytes.
std::uint64_t largest_file_bytes(BinaryKind kind);

/// Refuses, before decoding, a file of `kind` larger than any line can make (smaller ones are
/// told apart by the decoder, which names what is missing). Throws DecodeError.
void check_file_size(BinaryKind kind, std::uint64_t size);

/// The grid file: a whole number of 15-byte cells, at least two, with the format marker 5121 in
/// cell 1. Throws DecodeError.
TrackGrid decode_grid(std::string_view bytes);

/// The scenario-table file: exactly 87 records, each 34 bytes plus its text, with the format
/// marker 610 in slot 85. Throws DecodeError.
ScenarioTable decode_table(std::string_view bytes);

/// The profile file: an even number of elements, each a tag 0, 2 or 5 with its value, nothing
/// after the last. Throws DecodeError.
DecodedPlan decode_profile(std::string_view bytes);

/// What the decoders check of a grid, a table and a plan made otherwise (`pack`): a cell count
/// of 2 to the largest grid's and the format marker in cell 1; the format marker in slot 85 and
/// texts of at most 65,535 bytes; an even element count of 2 to the largest profile's. Throws
/// DecodeError.
void check_grid(const TrackGrid& grid);
void check_table(const ScenarioTable& table);
void check_plan_size(std::uint64_t elements);

/// Checks a grid against the line length its scenario table holds (slot 84): the grid must have
/// round((L + 7000) / 50) + 1 cells. Throws DecodeError.
void check_grid_against_table(const TrackGrid& grid, const ScenarioTable& table);

/// Checks a profile against the line length its scenario table holds: metres 0 .. L + 7000.
void check_profile_against_table(const DecodedPlan& plan, const ScenarioTable& table);

}  // namespace scenario
