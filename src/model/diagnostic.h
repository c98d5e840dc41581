#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/source_place.h"

namespace scenario {

/// How much a finding matters to the author. An error is also what a build error code becomes.
enum class Severity : std::uint8_t { note, warning, error };

/// One finding about the sources, kept as data and formatted only at the edge (the author's
/// tool). A diagnostic never changes what the build writes.
struct Diagnostic {
  Severity severity = Severity::warning;
  SourcePlace place;        // which source and line (the record's keyword field, or the field)
  std::int32_t column = 0;  // 1-based column of the field in its line; 0 when not known
  std::string code;         // short and stable, for searching and silencing: "gradient-range"
  std::string message;      // what is wrong, where, and what was expected, in plain words

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

using Diagnostics = std::vector<Diagnostic>;

}  // namespace scenario
