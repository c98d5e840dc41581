#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

#include "scenario_tool/lsp/scenario_check.h"

namespace scenario::tool::lsp {

/// The record read at a place of a source, and which of its fields the place is in.
struct RecordSpot {
  std::size_t record = 0;
  std::optional<std::size_t> value;  // nothing: the keyword
};

/// The record whose keyword or value stands at `line` and `column` (1-based, characters) of the
/// source `kind`, as the readers read it.
std::optional<RecordSpot> record_at(const RecordTrace& trace, SourceKind kind, std::int32_t line,
                                    std::int32_t column);

/// The hover of a place (`textDocument/hover`'s result, null for none): the record and the field
/// by name, the value read, and what it becomes: the cell it lands in, the kilometre there, the
/// cell's members as stored and their bytes in the grid file.
nlohmann::json hover_at(const CheckedScenario& checked, SourceKind kind, std::int32_t line,
                        std::int32_t column, PositionUnit unit);

/// The line-source records that shape the place of the train record at `line` and `column`: the
/// gradient in force there, the curve it lies in, the location board nearest it
/// (`textDocument/definition`'s result: locations, null for none).
nlohmann::json definitions_at(const CheckedScenario& checked, SourceKind kind, std::int32_t line,
                              std::int32_t column, PositionUnit unit);

}  // namespace scenario::tool::lsp
