/*
 * Checks the values of train-source records (speed limits, adhesion, signals, slowdowns, marker
 * points) and warns through `context.warn` wherever the stored value will differ from the one
 * given. No check changes a value or stops the reading. Each warning names a field index, so the
 * reader must still stand on the record being checked. The 16-bit helpers serve the slowdown and
 * marker-point checks.
 */
#include <limits>
#include <string>

#include "model/rounding.h"
#include "readers/value_checks.h"

namespace scenario {
namespace {

std::string text(std::int64_t value) {
  return std::to_string(value);
}

bool fits16(std::int64_t value) {
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

/// A value stored into a 16-bit member keeps its low 16 bits.
void check_16_bits(ReaderContext& context, const FieldReader& reader, std::size_t field,
                   std::int64_t value) {
  // For example, 40000 lies outside -32768 to 32767 and is warned about; 32767 passes.
  if (!fits16(value)) {
    context.warn(reader, field, Finding::value_range,
                 context.value_name(field) + " " + text(value) +
                     " does not fit 16 bits (-32768 to 32767); it is stored as its low 16 bits, " +
                     text(low16(value)));
  }
}

}  // namespace

void check_speed_limit(ReaderContext& context, const FieldReader& reader, std::int32_t speed) {
  // An out-of-range speed gets only the range warning. The multiple-of-5 test is reached only for
  // speeds that fit.
  if (speed < k_lowest_speed || speed > k_highest_speed) {
    context.warn(reader, 1, Finding::speed_limit_range,
                 "velocita: speed " + text(speed) +
                     " km/h is outside -2 to 1277: cells store the speed divided by 5, rounded, "
                     "in one byte (0 to 255), so no cell can hold it and writing it stops the "
                     "reading with error 25");
  } else if (speed % 5 != 0) {
    context.warn(reader, 1, Finding::speed_limit_multiple,
                 "velocita: speed " + text(speed) +
                     " km/h is not a multiple of 5; cells store the speed divided by 5, so it "
                     "becomes " +
                     text(5 * round_half_even(speed, 5)) + " km/h");
  }
}

void check_adhesion(ReaderContext& context, const FieldReader& reader, std::int32_t adhesion) {
  if (adhesion < 0 || adhesion > 255) {
    context.warn(reader, 1, Finding::adhesion_range,
                 "aderenza: adhesion " + text(adhesion) +
                     " is outside 0 to 255; cells keep its low 8 bits, " + text(low8(adhesion)));
  }
}

void check_signal(ReaderContext& context, const FieldReader& reader,
                  const std::array<std::int32_t, 11>& values) {
  // value_a..value_c pack s x 10 + d, value_d packs rapp x 10 + sx x 3 + dx.
  for (std::size_t field : {std::size_t{1}, std::size_t{6}}) {
    // Field 1 is sx and field 6 is checked to the same 0 to 2 range, because both are packed into
    // value_d.
    if (values[field] < 0 || values[field] > 2) {
      context.warn(reader, field, Finding::signal_aspect_range,
                   context.value_name(field) + " " + text(values[field]) +
                       " is outside 0 to 2; value_d packs rapp x 10 + sx x 3 + dx, so it spills "
                       "into the other fields");
    }
  }
  // Fields 7 to 9 are the digits d of the three s x 10 + d packs. Field 7 spills into s1, field 8
  // into s2 and field 9 into s3.
  for (std::size_t field = 7; field <= 9; ++field) {
    if (values[field] < 0 || values[field] > 9) {
      context.warn(reader, field, Finding::signal_digit_range,
                   context.value_name(field) + " " + text(values[field]) +
                       " is not a single digit 0 to 9; it is packed as s x 10 + d, so it spills "
                       "into s" +
                       text(static_cast<std::int64_t>(field) - 6));
    }
  }
  // 3275 is the largest value whose pack fits 16 bits: 3275 x 10 + 9 = 32759. 3276 x 10 already
  // gives 32760, and 32760 + 9 passes 32767.
  for (std::size_t field = 2; field <= 5; ++field) {
    if (values[field] < 0 || values[field] > 3275) {
      context.warn(reader, field, Finding::signal_value_range,
                   context.value_name(field) + " " + text(values[field]) +
                       " is outside 0 to 3275; its packed field (it times 10, plus a digit) "
                       "keeps only its low 16 bits");
    }
  }
  const std::int32_t sx = values[1];
  const std::int32_t tempo = values[10];
  // The branch order matters: with sx other than 2 any tempo is ignored, so the range tests below
  // apply only to sx 2. There, tempo 0 and tempo 101 to 255 pass without a warning.
  if (sx != 2) {
    if (tempo != 0) {
      context.warn(reader, 10, Finding::signal_delay_ignored,
                   "segnale: tempo " + text(tempo) +
                       " is ignored: only a signal with sx 2 keeps an opening delay");
    }
  } else if (tempo >= 1 && tempo <= 100) {
    context.warn(reader, 10, Finding::signal_delay_raised,
                 "segnale: tempo " + text(tempo) +
                     " lies between 1 and 100; an opening delay is at least 101, so it is "
                     "raised to 101");
  } else if (tempo < 0 || tempo > 255) {
    context.warn(reader, 10, Finding::signal_delay_range,
                 "segnale: tempo " + text(tempo) +
                     " is outside 0 to 255; the opening delay keeps its low 8 bits, " +
                     text(low8(tempo)));
  }
}

void check_slowdown(ReaderContext& context, const FieldReader& reader,
                    const std::array<std::int32_t, 6>& values) {
  const std::int64_t x = values[0];
  const std::int64_t l = values[2];
  // The else keeps a negative length from also getting the same-cell warning.
  if (l < 0) {
    context.warn(reader, 2, Finding::negative_length,
                 "rallentamento: l " + text(l) +
                     " m is negative: the slowdown ends before it starts (a length is above 0)");
  } else if (point_item_cell(x + l) == point_item_cell(x)) {
    // Compares the 50-metre cells of start and end. A short l leaves both in one cell, which then
    // holds only the start.
    context.warn(reader, 2, Finding::slowdown_end_cell,
                 "rallentamento: l " + text(l) + " m puts the end (" + text(x + l) +
                     " m) in the start's cell " + text(point_item_cell(x)) +
                     ": the start replaces the end and the slowdown has no end cell; give a "
                     "length that reaches a later 50-metre cell");
  }
  // The warning points at f_ta (field 4) when it was given, since that value is then lost;
  // otherwise it points at the keyword field.
  if (x <= 1500) {
    context.warn(reader, values[4] != 0 ? 4 : 0, Finding::slowdown_no_warning_board,
                 "rallentamento: a slowdown starting at " + text(x) +
                     " m (1500 m or less) has no warning board" +
                     (values[4] != 0 ? ", so f_ta " + text(values[4]) + " is ignored" : ""));
  }
  // Fields 1, 3 and 5 are only checked for fitting 16 bits; fields 0, 2 and 4 are covered above.
  check_16_bits(context, reader, 1, values[1]);
  check_16_bits(context, reader, 3, values[3]);
  check_16_bits(context, reader, 5, values[5]);
}

void check_marker_point(ReaderContext& context, const FieldReader& reader, std::int32_t value) {
  // Zero and negative values get no warning at all; only a positive value is checked against 16
  // bits.
  if (value > 0) {
    check_16_bits(context, reader, 1, value);
  }
}

}  // namespace scenario
