#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "readers/reader_context.h"

namespace scenario {

/// The parts of the sources where records stand, each with its own keywords.
enum class SourcePart : std::uint8_t { line_general, line_records, train_records };

/// The keywords as the writers write them, for "did you mean" in findings.
std::span<const std::string_view> keywords_of(SourcePart part);

/// Edit distance of `a` and `b`: insertions, deletions, substitutions and swaps of two
/// neighbouring letters each count 1 ("stazoine" is 1 from "stazione").
std::size_t edit_distance(std::string_view a, std::string_view b);

/// The keyword of `keywords` nearest to `field` (letter case ignored), when it is near enough to
/// be a misspelling of it; empty otherwise.
std::string_view nearest_keyword(std::string_view field,
                                 std::span<const std::string_view> keywords);

/// Warns about the keyword field just examined, which matched no record of `part`: unless it is
/// empty, in square brackets (a section header) or on a line already reported. A record of
/// another part is named as such, with where it belongs. Returns that record's kind, if any.
std::string_view check_unknown_keyword(ReaderContext& context, SourcePart part);

/// No further field of the current record's line gets an unknown-keyword finding.
inline void quiet_rest_of_line(ReaderContext& context) {
  context.quiet_line = context.state.trace.current;
}

}  // namespace scenario
