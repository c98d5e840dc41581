#pragma once

#include <nlohmann/json.hpp>

#include "scenario_tool/lsp/scenario_check.h"

namespace scenario::tool::lsp {

/// The outline of source `kind` (`textDocument/documentSymbol`'s result): its sections (the
/// fields in square brackets the readers pass over) holding the stations, signals, boards and
/// slowdowns read in them.
nlohmann::json document_symbols(const CheckedScenario& checked, SourceKind kind, PositionUnit unit);

/// The record keywords of source `kind` with their values as a snippet to fill in
/// (`textDocument/completion`'s result).
nlohmann::json keyword_completions(SourceKind kind);

}  // namespace scenario::tool::lsp
