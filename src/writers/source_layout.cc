/*
 * Turns record values into lines of the two sources. layout_line checks the count of values
 * against the layout's gaps, then writes the keyword followed by a comma, a gap and the decimal
 * value for each number, with an optional text last. clock_line and curve_keyword build forms that
 * the layouts do not cover.
 */
#include "writers/source_layout.h"

#include <stdexcept>

namespace scenario {
namespace {

void append_gap(std::string& line, const Gap& gap, std::size_t value_width) {
  std::size_t pad = gap.count;
  if (gap.kind == Gap::Kind::column) {
    // A column gap right-aligns its value: column(8) before "1250" gives 4 blanks, and a value as
    // wide as the column or wider gets none.
    pad = value_width < gap.count ? gap.count - value_width : 0;
  }
  line.append(pad, ' ');
}

}  // namespace

std::string layout_line(const RecordLayout& layout, std::string_view keyword,
                        std::span<const std::int64_t> values, std::string_view text) {
  const bool with_text = layout.ends_in_text;
  // A layout that ends in text has one gap more than it has numbers.
  if (layout.gaps.size() != values.size() + (with_text ? 1 : 0)) {
    throw std::invalid_argument("record " + std::string(layout.keyword) + " takes " +
                                std::to_string(layout.gaps.size()) + " values, not " +
                                std::to_string(values.size()));
  }
  std::string line(keyword);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string value = std::to_string(values[i]);
    line += ',';
    append_gap(line, layout.gaps[i], value.size());
    line += value;
  }
  if (with_text) {
    line += ',';
    // text.size() counts bytes, which matters only for column gaps; the shown layouts put fixed
    // blanks before their text.
    append_gap(line, layout.gaps.back(), text.size());
    line += text;
  }
  return line;
}

std::string layout_line(const RecordLayout& layout, std::span<const std::int64_t> values,
                        std::string_view text) {
  return layout_line(layout, layout.keyword, values, text);
}

std::string clock_line(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
  return "orologio,    " + std::to_string(hours) + std::string(14, ' ') + std::to_string(minutes) +
         std::string(13, ' ') + std::to_string(seconds) + " ";
}

std::string curve_keyword(bool left, int curve_class) {
  return std::string("curva") + (left ? "s" : "d") + std::to_string(curve_class);
}

}  // namespace scenario
