#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "compile/compile_scenario.h"
#include "readback/scenario_facts.h"
#include "scenario_tool/lsp/document_text.h"
#include "scenario_tool/lsp/source_pair.h"

namespace scenario::tool::lsp {

/// One source of a checked scenario: its address and its text as the editor has it (UTF-8).
struct CheckedSource {
  std::string uri;
  DocumentText text;
};

/// The two sources of a scenario compiled together, with every finding and the built model (the
/// records read kept for hover and outline).
struct CheckedScenario {
  SourcePair pair;
  CheckedSource line;
  CheckedSource train;
  /// Why the sources were not compiled (no line source beside a train source, a file name that
  /// cannot name the scenario), told at the first line of the source being edited.
  std::string not_compiled;
  CompileOutcome outcome;

  const CheckedSource& source(SourceKind kind) const {
    return kind == SourceKind::line_source ? line : train;
  }
  /// The facts of the built model (kilometres, items decoded), derived at the first call.
  const ScenarioFacts* facts() const;

 private:
  mutable std::shared_ptr<ScenarioFacts> facts_;
};

/// Text read from a file: UTF-8 as it is (without a byte-order mark), anything else taken as
/// Windows-1252 and converted, as the compile reads it.
std::string editor_text_of_file(std::string_view bytes);

/// Compiles the two sources of `pair` (texts in UTF-8, as the editor holds them): in Windows-1252
/// when both can be written so, so that the columns are those of the characters the editor
/// shows; otherwise as UTF-8, where the compile names each character the code page lacks.
CheckedScenario check_scenario(const SourcePair& pair, CheckedSource line, CheckedSource train);

/// The `textDocument/publishDiagnostics` parameters for the source `kind` of `checked`:
/// ranges in `unit`, severities, codes with the link to their paragraph of the reference
/// (`reference` is the page's address, "" for none), related places. Findings that belong to no
/// source go to `home`, the source being edited.
nlohmann::json published_diagnostics(const CheckedScenario& checked, SourceKind kind,
                                     SourceKind home, PositionUnit unit,
                                     const std::string& reference);

/// An LSP range of line `line` (1-based) from column `first` to `last` (1-based, inclusive; 0:
/// to the field's end, or the whole record when `first` is 0 too) of `text`.
nlohmann::json range_of(const DocumentText& text, std::int32_t line, std::int32_t first,
                        std::int32_t last, PositionUnit unit);

}  // namespace scenario::tool::lsp
