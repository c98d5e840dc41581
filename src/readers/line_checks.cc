/*
 * Checks the values of line-source records against how they are stored (50-metre cells, single
 * bytes, packed speed pairs) and turns every mismatch into a finding through the reader context.
 * The record readers call these after reading their fields: gradients use check_rising, and
 * curves, mountains, speed boards and location boards each have their own check. None of them
 * refuses a record; only check_rising and check_text_cut change reader state, the first by moving
 * `last` and the second by quieting the line.
 */
#include <string>

#include "model/rounding.h"
#include "readers/keyword_check.h"
#include "readers/value_checks.h"

namespace scenario {
namespace {

std::string text(std::int64_t value) {
  return std::to_string(value);
}

}  // namespace

// Compares cells rather than metres: with cells of round(position / 50), 110 m and 120 m both fall
// in cell 2 and warn, while 120 m then 140 m (cells 2 and 3) pass.
void check_rising(ReaderContext& context, const FieldReader& reader,
                  std::optional<EarlierRecord>& last, std::int32_t position, Finding finding,
                  std::string_view what) {
  if (last && stretch_cell(position) <= stretch_cell(last->position)) {
    Diagnostic* told =
        context.warn(reader, 0, finding,
                     context.value_name(0) + " " + text(position) +
                         " m does not lie in a later 50-metre cell than the previous one at " +
                         text(last->position) + " m: " + std::string(what) +
                         " must come in rising position; the previous value then holds for one "
                         "cell at most and this one starts a cell after it");
    // warn can return null, so the note about the earlier record is attached only when a
    // diagnostic was actually made.
    if (told != nullptr) {
      told->related.push_back(last->related("the previous one, at " + text(last->position) + " m"));
    }
  }
  // Runs even after a warning, so the next record is compared with this one and not with an older
  // one.
  last = context.earlier_record(reader, 0, position);
}

void check_text_cut(ReaderContext& context, const FieldReader& reader, std::size_t field) {
  const FieldSpot* spot = reader.record_field(field);
  // A missing field, or a text that ended at the line's end, has nothing cut off.
  if (spot == nullptr || !spot->ended_at_comma) {
    return;
  }
  context.warn(reader, field, Finding::text_cut_at_comma,
               context.value_name(field) + " " + quoted_text(spot->text) +
                   " ends at a comma: a text runs to the next comma or line end, so " +
                   quoted_text(reader.rest_of_line()) +
                   " is not part of it and is read as further fields; write the text "
                   "without a comma");
  // The cut-off remainder would otherwise also be reported field by field as unknown keywords.
  quiet_rest_of_line(context);
}

void check_curve_keyword(ReaderContext& context, std::string_view field) {
  // Only distinct digits are kept, so "33s" counts as one class digit and gives no warning, while
  // "35d" warns.
  std::string digits;
  for (char c : field) {
    if (c >= '0' && c <= '9' && digits.find(c) == std::string::npos) {
      digits += c;
    }
  }
  if (digits.size() > 1) {
    context.warn_at_keyword(Finding::curve_class,
                            "curva: keyword " + quoted_text(field) +
                                " holds more than one digit; the class is the lowest of the "
                                "digits 1 to 6 it holds, so write exactly one class digit");
  }
  // "curva" itself holds neither letter, so a side can only come from the rest of the field.
  const bool left = contains_ignore_case(field, "s");
  const bool right = contains_ignore_case(field, "d");
  if (left && right) {
    context.warn_at_keyword(Finding::curve_side, "curva: keyword " + quoted_text(field) +
                                                     " holds both d and s; any s makes a left-hand "
                                                     "curve, so it is taken as one");
  } else if (!left && !right) {
    context.warn_at_keyword(Finding::curve_side, "curva: keyword " + quoted_text(field) +
                                                     " says neither d (right) nor s (left); it is "
                                                     "taken as a right-hand curve");
  }
}

void check_mountain(ReaderContext& context, const FieldReader& reader, std::int32_t inizio,
                    std::int32_t fine, std::int32_t tipo) {
  // 13 gives type 3, while 10 stays 10.
  const std::int64_t effective = tipo > 10 ? std::int64_t{tipo} - 10 : tipo;
  if (effective < 0 || effective > 255) {
    context.warn(reader, 2, Finding::mountain_type_range,
                 "montagna: tipo " + text(tipo) + " gives the type " + text(effective) +
                     ", outside 0 to 255; the cells keep its low 8 bits, " + text(low8(effective)));
  }
  const MountainRecord& spans = context.state.mountains;
  // A previous span exists only when count > 0. After a span ending at 1000 m, inizio 1150 m warns
  // and 1151 m does not; type 3 is not warned because it does not change.
  if (spans.count > 0 && std::int64_t{inizio} - spans.previous_end <= 150 && effective != 3) {
    context.warn(reader, 0, Finding::mountain_joined,
                 "montagna: inizio " + text(inizio) +
                     " m lies 150 m or less after the previous "
                     "span's end at " +
                     text(spans.previous_end) +
                     " m, so the span takes type 3 "
                     "instead of " +
                     text(effective) + "; leave more than 150 m between spans");
  }
  // Both ends become cell numbers: inizio 100 gives cell 2 and fine 120 gives round(70 / 50) = 1,
  // so it warns; fine 150 gives cell 2 and passes.
  if (round_half_even(inizio, 50) > round_half_even(std::int64_t{fine} - 50, 50)) {
    context.warn(reader, 1, Finding::negative_length,
                 "montagna: fine " + text(fine) + " m is not after inizio " + text(inizio) +
                     " m by at least one cell; the span covers no cell");
  }
}

void check_speed_board(ReaderContext& context, const FieldReader& reader,
                       const std::array<std::int32_t, 8>& values) {
  // Each pair of speeds is packed as 100 x (left / 5) + right / 5, rounded: the left speed must
  // be a multiple of 5, the right one too, from 0 to 495, or the pair reads back otherwise.
  for (std::size_t k = 0; k < 3; ++k) {
    const std::int64_t left = values[k];
    const std::int64_t right = values[k + 4];
    const std::int64_t packed = round_half_even(100 * left + right, 5);
    // Rounds toward minus infinity, so a packed value of -5 gives hundreds -1 and not 0.
    const std::int64_t hundreds = packed >= 0 ? packed / 100 : -((-packed + 99) / 100);
    const std::int64_t back_left = hundreds * 5;
    const std::int64_t back_right = (packed - hundreds * 100) * 5;
    if (back_left == left && back_right == right) {
      continue;
    }
    // Blames the left field only when it is itself off the 5-metre grid. Left 82 and right 0 pack
    // as 1640 and read back as 80 and 200, so field k + 1 is blamed; left 80 and right 500 read
    // back as 85 and 0, so the right field k + 5 is blamed.
    const std::size_t field = back_left != left && left % 5 != 0 ? k + 1 : k + 5;
    context.warn(reader, field, Finding::speed_board_speed,
                 context.value_name(k + 1) + " " + text(left) + " and " +
                     std::string(shape_fields::k_speed_board[k + 5]) + " " + text(right) +
                     " km/h are stored as " + text(packed) + ", which reads back as " +
                     text(back_left) + " and " + text(back_right) +
                     " km/h: speeds must be multiples of 5, the second one from 0 to 495 km/h");
  }
  // Values 3 and 7 are the two stripe counts, fields 4 and 8 of the record.
  for (std::size_t k : {std::size_t{3}, std::size_t{7}}) {
    if (values[k] < 0 || values[k] > 9) {
      context.warn(reader, k + 1, Finding::stripe_range,
                   context.value_name(k + 1) + " " + text(values[k]) +
                       " is outside 0 to 9; the board packs strisces x 10 + strisced, so a "
                       "count outside 0 to 9 spills into the other one");
    }
  }
}

}  // namespace scenario
