#pragma once

// The driver's documents written by hand, compared with what the sources say: each
// disagreement a finding at the document's line and column.

#include "model/diagnostic.h"
#include "scenario_tool/documents/document_facts.h"
#include "scenario_tool/documents/document_reader.h"

namespace scenario::tool {

/// Kilometres within this many metres of the sources' agree.
inline constexpr std::int64_t k_km_tolerance_m = 50;

Diagnostics check_card(const DocumentFacts& facts, const ReadCard& card);
Diagnostics check_order(const DocumentFacts& facts, const ReadOrder& order);
Diagnostics check_notes(const DocumentFacts& facts, const ReadNotes& notes);

}  // namespace scenario::tool
