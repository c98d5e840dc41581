#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/finding_registry.h"
#include "model/source_place.h"

namespace scenario {

/// Another place a finding concerns, with a short word on its part: the item that already holds
/// the cell, the previous station, the section left open.
struct RelatedPlace {
  SourcePlace place;
  std::int32_t column = 0;       // 1-based first column of the field; 0 when not known
  std::int32_t last_column = 0;  // last column of the field (inclusive); 0 when not known
  std::string message;

  friend bool operator==(const RelatedPlace&, const RelatedPlace&) = default;
};

/// One finding about the sources, kept as data and formatted only at the edge (the author's
/// tool). A diagnostic never changes what the build writes. Columns count the characters of
/// the line as the author wrote it, from 1.
struct Diagnostic {
  Severity severity = Severity::warning;
  SourcePlace place;        // which source and line (the record's keyword field, or the field)
  std::int32_t column = 0;  // first column of the field; 0 when not known
  Finding finding = Finding::unknown_keyword;  // the registry's row: code, summary, reference
  std::string message;           // what is wrong, where, and what was expected, in plain words
  std::int32_t last_column = 0;  // last column of the field (inclusive); 0 when not known
  std::vector<RelatedPlace> related{};
  bool after_stop = false;  // found after the build stopped: checked, but not built

  /// The finding's stable code, for searching and silencing: "gradient-range", "E16".
  std::string_view code() const { return code_of(finding); }

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

using Diagnostics = std::vector<Diagnostic>;

/// A finding of `finding` with its default severity.
inline Diagnostic make_finding(Finding finding, SourcePlace place, std::int32_t column,
                               std::string message) {
  return Diagnostic{entry_of(finding).severity, place, column, finding, std::move(message)};
}

}  // namespace scenario
