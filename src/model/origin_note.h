#pragma once

#include <cstdint>
#include <string>

#include "model/build_state.h"

namespace scenario {

/// "the line source" or "the train source", as findings name a source.
std::string source_name(SourceKind source);

/// What cell `index` holds and which record put it there, for findings: "a signal from line 120
/// of the train source", "an automatic speed marker placed for line 151 of the train source".
std::string cell_item_note(const BuildState& state, std::int64_t index);

}  // namespace scenario
