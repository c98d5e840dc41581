#pragma once

// The records the readers read, in file order, with where each value stood and how it was
// written. Not part of the compiled scenario: the checks of the whole scenario and the driver's
// documents read it after the build, so that what they say points at the author's text.

#include <cstdint>
#include <span>
#include <vector>

#include "model/source_place.h"

namespace scenario {

/// Which record a logged record is.
enum class RecordKind : std::uint8_t {
  length,
  progressive,
  background,
  repetition,
  gradient,
  curve,
  mountain,
  speed_board,
  location_board,
  braked_mass,
  car_count,
  speed_point,
  adhesion_point,
  clock,
  sand,
  signal,
  slowdown,
  marker_point,
  station,
};

/// How a number was written, beyond its value.
enum class NumberForm : std::uint8_t {
  plain,           // digits (a text field, too)
  point_whole,     // a point and only zeros after it: "55.0"
  point_grouped,   // groups of three digits after points, as a thousands separator: "55.000"
  point_fraction,  // any other decimal part, rounded ("55.5", reported when read)
};

/// One value of a record: where it stood and what it was read as.
struct LoggedValue {
  std::int32_t line = 0;
  std::int32_t column = 0;       // 1-based first column
  std::int32_t last_column = 0;  // last column (inclusive)
  std::int32_t value = 0;        // a number's value after rounding; 0 for a text
  NumberForm form = NumberForm::plain;
  std::int32_t grouped = 0;  // point_grouped: the digits without their points ("55.000": 55000)
};

/// One record: its kind, its keyword field's place and its values (a slice of the log's values).
struct LoggedRecord {
  RecordKind kind = RecordKind::length;
  SourcePlace place;
  std::int32_t column = 0;
  std::uint32_t first_value = 0;
  std::uint32_t value_count = 0;
};

/// Every record read, in the order read: the line source's, then the train source's. A record
/// cut short by a failure is logged with the values read before it.
class RecordLog {
 public:
  void add(RecordKind kind, SourcePlace place, std::int32_t column,
           std::span<const LoggedValue> values) {
    records_.push_back({kind, place, column, static_cast<std::uint32_t>(values_.size()),
                        static_cast<std::uint32_t>(values.size())});
    values_.insert(values_.end(), values.begin(), values.end());
  }
  std::span<const LoggedRecord> records() const { return records_; }
  std::span<const LoggedValue> values_of(const LoggedRecord& record) const {
    return std::span<const LoggedValue>(values_).subspan(record.first_value, record.value_count);
  }
  /// Value `index` of `record`, or nullptr when the record has fewer.
  const LoggedValue* value(const LoggedRecord& record, std::size_t index) const {
    return index < record.value_count ? &values_[record.first_value + index] : nullptr;
  }

 private:
  std::vector<LoggedRecord> records_;
  std::vector<LoggedValue> values_;
};

}  // namespace scenario
