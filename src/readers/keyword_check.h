#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "readers/reader_context.h"

namespace scenario {

/// The keywords as the writers write them, for "did you mean" in findings.
std::span<const std::string_view> line_general_keywords();
std::span<const std::string_view> line_record_keywords();
std::span<const std::string_view> train_record_keywords();

/// Edit distance of `a` and `b`: insertions, deletions, substitutions and swaps of two
/// neighbouring letters each count 1 ("stazoine" is 1 from "stazione").
std::size_t edit_distance(std::string_view a, std::string_view b);

/// The keyword of `keywords` nearest to `field` (letter case ignored), when it is near enough to
/// be a misspelling of it; empty otherwise.
std::string_view nearest_keyword(std::string_view field,
                                 std::span<const std::string_view> keywords);

/// Warns about the keyword field just examined, which matched no record: unless it is empty, in
/// square brackets (a section header) or on a line already reported.
void check_unknown_keyword(ReaderContext& context, std::span<const std::string_view> keywords);

/// No further field of the current record's line gets an unknown-keyword finding.
inline void quiet_rest_of_line(ReaderContext& context) {
  context.quiet_line = context.state.trace.current;
}

}  // namespace scenario
