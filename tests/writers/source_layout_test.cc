/*
 * Checks the record layouts against the program's two built-in sources. Each record line is split,
 * laid out again from its own keyword and values, and must come back byte for byte; the headers
 * must match the section lists. layout_for picks a layout by keyword prefix, and clock lines go
 * through clock_line. The second test pins how columns treat wide, negative and text values, and
 * that a wrong value count throws.
 */
#include "writers/source_layout.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "writers/document_content.h"
#include "writers/written_document.h"

namespace scenario {
namespace {

using testing::fields_of;
using testing::number_of;

/// The layout of a record line by its keyword, as the program's writers write it.
const RecordLayout* layout_for(const std::string& keyword) {
  // The first layout whose keyword starts the line's keyword wins, so list order decides when one
  // keyword is a prefix of another.
  static const RecordLayout* const k_layouts[] = {
      &k_length_layout,         &k_background_layout,  &k_progressive_layout, &k_repetition_layout,
      &k_curve_layout,          &k_gradient_layout,    &k_mountain_layout,    &k_speed_board_layout,
      &k_location_board_layout, &k_car_count_layout,   &k_braked_mass_layout, &k_sand_layout,
      &k_adhesion_layout,       &k_speed_limit_layout, &k_station_layout,     &k_slowdown_layout,
      &k_signal_layout,         &k_marker_point_layout};
  for (const RecordLayout* layout : k_layouts) {
    if (keyword.starts_with(layout->keyword)) {
      return layout;
    }
  }
  return nullptr;
}

/// Lays `line` out again from its own keyword and values.
std::string laid_out_again(const std::string& line) {
  const std::vector<std::string> fields = fields_of(line);
  // The clock line holds its values separated by blanks inside one field; anything but three
  // values gives "", which then fails the comparison.
  if (fields[0] == "orologio") {
    const std::string rest = fields[1];
    std::vector<long long> clock;
    std::size_t at = 0;
    while ((at = rest.find_first_not_of(' ', at)) != std::string::npos) {
      const std::size_t end = rest.find(' ', at);
      clock.push_back(number_of(rest.substr(at, end - at)));
      at = end;
    }
    return clock.size() == 3 ? clock_line(clock[0], clock[1], clock[2]) : "";
  }
  const RecordLayout* layout = layout_for(fields[0]);
  if (layout == nullptr) {
    ADD_FAILURE() << "no layout for " << fields[0];
    return "";
  }
  const bool with_text = layout->ends_in_text;
  std::vector<std::int64_t> values;
  // The count leaves out the keyword and, for layouts ending in text, the last field.
  const std::size_t numbers = fields.size() - 1 - (with_text ? 1 : 0);
  for (std::size_t i = 1; i <= numbers; ++i) {
    values.push_back(number_of(fields[i]));
  }
  std::string text;
  if (with_text) {
    // The text loses its leading blanks, which layout_line adds back.
    text = fields.back().substr(fields.back().find_first_not_of(' '));
  }
  // The line's own keyword is passed on, so a suffixed form such as curvas3 is kept.
  return layout_line(*layout, fields[0], values, text);
}

/// Every line of the program's two sources is what the layout makes of its own values: the
/// layout pieces are the writers' layout, so that what decompile writes reads like them.
TEST(SourceLayoutTest, ProgramSourcesAreLaidOutAsTheLayoutSays) {
  struct Source {
    const char* name;
    std::span<const std::string_view> lines;
    std::span<const std::string_view> sections;
  };
  const Source sources[] = {{"line source", line_source_lines(), k_line_sections},
                            {"train source", train_source_lines(), k_train_sections}};
  for (const Source& source : sources) {
    std::vector<std::string_view> headers;
    for (std::string_view line : source.lines) {
      SCOPED_TRACE(std::string(source.name) + ": " + std::string(line));
      // Headers are collected rather than laid out, then compared in order with the section list.
      if (line.starts_with("[")) {
        headers.push_back(line);
        continue;
      }
      EXPECT_EQ(laid_out_again(std::string(line)), line);
    }
    EXPECT_TRUE(
        std::equal(headers.begin(), headers.end(), source.sections.begin(), source.sections.end()))
        << source.name;
  }
}

TEST(SourceLayoutTest, ColumnsTakeWiderValuesWholeAndBlanksStayFixed) {
  const std::int64_t wide[] = {-12345678, 1234567};
  // Values wider than their column are written whole with no blanks before them.
  EXPECT_EQ(layout_line(k_speed_limit_layout, wide), "velocita,-12345678,1234567");
  const std::int64_t small[] = {5, -1};
  // Blank counts are fixed per column: 2 before the first gradient value and 3 before the second,
  // even for -1.
  EXPECT_EQ(layout_line(k_gradient_layout, small), "pendenza,  5,   -1");
  const std::int64_t board[] = {97500};
  EXPECT_EQ(layout_line(k_location_board_layout, board, "(Km 208+500)"),
            "cartello_indicatore,  97500,   (Km 208+500)");
  EXPECT_EQ(
      layout_line(k_curve_layout, curve_keyword(true, 3), std::vector<std::int64_t>{900, 1000}),
      "curvas3,  900,  1000");
  // A value count that does not fit the layout throws: one value for a gradient, or two for a
  // location board.
  EXPECT_THROW(layout_line(k_gradient_layout, board), std::invalid_argument);
  EXPECT_THROW(layout_line(k_location_board_layout, wide), std::invalid_argument);
}

}  // namespace
}  // namespace scenario
