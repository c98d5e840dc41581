/*
 * Writes the record begun last into the build trace's record log: one entry per record, with the
 * place of its keyword and every value read so far. log_record runs from read_keyword and
 * begin_record before the next record starts, and record_logged limits it to once per record. For
 * each value it keeps the line and columns, the value as a 32-bit integer and the way its text was
 * written. A text such as "1.200", written the way a thousands separator is, is also logged with
 * its digits joined.
 */
#include <string_view>
#include <vector>

#include "readers/reader_context.h"

namespace scenario {
namespace {

// Shapes are matched by address, so only the constants of record_shapes.h are recognized; any
// other shape is logged as length.
RecordKind kind_of(const RecordShape* shape) {
  struct Known {
    const RecordShape* shape;
    RecordKind kind;
  };
  static const Known k_known[] = {
      {&k_length_record, RecordKind::length},
      {&k_progressive_record, RecordKind::progressive},
      {&k_background_record, RecordKind::background},
      {&k_repetition_record, RecordKind::repetition},
      {&k_gradient_record, RecordKind::gradient},
      {&k_curve_record, RecordKind::curve},
      {&k_mountain_record, RecordKind::mountain},
      {&k_speed_board_record, RecordKind::speed_board},
      {&k_location_board_record, RecordKind::location_board},
      {&k_braked_mass_record, RecordKind::braked_mass},
      {&k_car_count_record, RecordKind::car_count},
      {&k_speed_point_record, RecordKind::speed_point},
      {&k_adhesion_point_record, RecordKind::adhesion_point},
      {&k_clock_record, RecordKind::clock},
      {&k_sand_record, RecordKind::sand},
      {&k_signal_record, RecordKind::signal},
      {&k_slowdown_record, RecordKind::slowdown},
      {&k_marker_point_record, RecordKind::marker_point},
      {&k_station_record, RecordKind::station},
  };
  for (const Known& known : k_known) {
    if (known.shape == shape) {
      return known.kind;
    }
  }
  return RecordKind::length;  // every shape is listed above
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

/// How a number field was written: "55.0" (a point and zeros), "55.000" or "1.200" (groups of
/// three digits after points, as a thousands separator is written), another fraction, or plain.
NumberForm form_of(std::string_view text) {
  // A leading sign does not change the form.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) {
    return NumberForm::plain;
  }
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = text.substr(point + 1);
  // Examples: "1.200" and "-55.000" are point_grouped. "0.500" is point_fraction because its whole
  // part is "0". "1234.000" has four whole digits, and "55.0" has a one-digit fraction, so both
  // are point_whole.
  if (fraction.size() == 3 && all_digits(fraction) && all_digits(whole) && whole.size() <= 3 &&
      whole != "0") {
    return NumberForm::point_grouped;
  }
  return fraction.find_first_not_of('0') == std::string_view::npos ? NumberForm::point_whole
                                                                   : NumberForm::point_fraction;
}

/// "55.000" as 55000, "-1.200" as -1200 (a grouped form has at most six digits).
std::int32_t grouped_digits(std::string_view text) {
  std::int32_t value = 0;
  for (char c : text) {
    // Points and the sign are skipped, so the digits on both sides of the point join. The sign is
    // then applied from the first character.
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
    }
  }
  return !text.empty() && text[0] == '-' ? -value : value;
}

}  // namespace

void ReaderContext::log_record(const FieldReader& reader) {
  if (record_logged || record == nullptr) {
    return;
  }
  record_logged = true;
  std::vector<LoggedValue> values;
  // Stops at the first field not yet read, so a record cut short logs only its leading values.
  for (std::size_t i = 0; i < record->fields.size(); ++i) {
    const FieldSpot* spot = reader.record_field(i);
    if (spot == nullptr) {
      break;
    }
    // grouped stays 0 unless the form is point_grouped.
    LoggedValue value{spot->line,          spot->column,
                      spot->last_column,   static_cast<std::int32_t>(spot->value),
                      form_of(spot->text), 0};
    if (value.form == NumberForm::point_grouped) {
      value.grouped = grouped_digits(spot->text);
    }
    values.push_back(value);
  }
  state.trace.records.add(kind_of(record), record_place, record_column, values);
}

}  // namespace scenario
