#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/source_place.h"

namespace scenario {

/// Where a field stood and how it was read, for findings about it.
struct FieldSpot {
  std::int32_t line = 0;
  std::int32_t column = 0;       // 1-based, where the field starts after its leading blanks
  std::int32_t last_column = 0;  // its last character's (its first column when it is empty)
  std::string text;              // the field as written
  bool had_fraction = false;     // a number with a decimal part, rounded to a whole number
  std::int64_t value = 0;        // a number field's value after rounding
  bool ended_at_comma = false;   // a comma, not a line end or the file's end, closed the field
};

/// A record as the readers read it, for an editor's hover and outline: its keyword's place, its
/// name and its values' names (static tables of the readers), and where its values begin among
/// the fields read.
struct RecordRead {
  SourcePlace place;        // the keyword field's source and line
  std::int32_t column = 0;  // the keyword field's column
  std::string_view name;    // "segnale"
  std::span<const std::string_view> value_names;
  std::size_t first_field = 0;  // index of its first value in RecordTrace::fields
};

/// Every record and field the readers read, in order, when asked for (only the author's tool's
/// editor front end asks; a build does not keep them). A record's values are the fields from its
/// `first_field` on, at most as many as it has names and not past the next record's first.
struct RecordTrace {
  bool keep = false;
  std::vector<RecordRead> records;
  std::vector<FieldSpot> fields;

  /// The values read of record `index`.
  std::span<const FieldSpot> values_of(std::size_t index) const {
    const std::size_t first = std::min(records[index].first_field, fields.size());
    const std::size_t end = index + 1 < records.size()
                                ? std::min(records[index + 1].first_field, fields.size())
                                : fields.size();
    const std::size_t count =
        std::min(records[index].value_names.size(), end - std::min(end, first));
    return std::span<const FieldSpot>(fields).subspan(first, count);
  }
};

}  // namespace scenario
