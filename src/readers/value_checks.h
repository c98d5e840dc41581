#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "readers/field_reader.h"
#include "readers/reader_context.h"

namespace scenario {

// Checks of a record's values against the rules of its fields, each a warning at the field that
// breaks one. They only look: what the record stores is decided by the reader as before.

/// Stretch records (gradients, speed limits, adhesion) must come in rising position, each in a
/// later cell than the one before. Remembers the record in `last`.
void check_rising(ReaderContext& context, const FieldReader& reader,
                  std::optional<EarlierRecord>& last, std::int32_t position, Finding finding,
                  std::string_view what);

/// A text value cut short by a comma: the rest of the line is read as further fields.
void check_text_cut(ReaderContext& context, const FieldReader& reader, std::size_t field);

/// Line source.
void check_curve_keyword(ReaderContext& context, std::string_view field);
void check_mountain(ReaderContext& context, const FieldReader& reader, std::int32_t inizio,
                    std::int32_t fine, std::int32_t tipo);
/// `values`: vas, vbs, vcs, strisces, vad, vbd, vcd, strisced (fields 1 to 8).
void check_speed_board(ReaderContext& context, const FieldReader& reader,
                       const std::array<std::int32_t, 8>& values);

/// The speed limits a cell can hold: a fifth of the speed, rounded, fits a byte.
inline constexpr std::int32_t k_lowest_speed = -2;
inline constexpr std::int32_t k_highest_speed = 1277;

/// Train source. `values` are the record's values in order (the position first).
void check_speed_limit(ReaderContext& context, const FieldReader& reader, std::int32_t speed);
void check_adhesion(ReaderContext& context, const FieldReader& reader, std::int32_t adhesion);
void check_signal(ReaderContext& context, const FieldReader& reader,
                  const std::array<std::int32_t, 11>& values);
void check_slowdown(ReaderContext& context, const FieldReader& reader,
                    const std::array<std::int32_t, 6>& values);
void check_marker_point(ReaderContext& context, const FieldReader& reader, std::int32_t value);

}  // namespace scenario
