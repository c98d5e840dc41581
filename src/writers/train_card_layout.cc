/*
 * Draws the fixed-width text pieces of one card page: the header box, the class box, the table
 * header, a table row, a speed cell and the dotted separator. The box widths come from the three
 * cell constants here and the row widths from k_card_cell_widths. The layout_text helpers pad,
 * centre, right-align or cut each value to its cell.
 */
#include "writers/train_card_layout.h"

#include "writers/layout_text.h"

namespace scenario {
namespace {

// clang-format off
constexpr std::string_view k_table_header[] = {
    "  ________________________________________________________________________________",
    " | Vel.| Vel.| Progr Km |  No |   Localita' di  Servizio   |     Orario     | Rec |",
    " | Lim.|Marc.|          |  Rs |                            |                |     |",
    k_card_table_rule,
};
// clang-format on

/// The header box's cells: the train's, the middle (page, origin, destination) and the class's.
constexpr std::size_t k_train_cell = 19;
constexpr std::size_t k_middle = 45;
constexpr std::size_t k_class_cell = 14;

}  // namespace

std::vector<std::string> card_header_box(const CardHeader& h) {
  // The train number stands right-aligned in five places after "n.": "TRENO n. 2761".
  const std::string train = "TRENO n." + right_aligned(h.train_number, 5);
  // Every line but the first is 2 + 19 + 1 + 45 + 1 + 14 + 1 = 83 characters. The top rule, 2 + 19
  // + 47 + 14, is 82, and the last line's 67 blanks put its bar under the class cell's left bar.
  return {
      "  " + std::string(k_train_cell, '_') + std::string(k_middle + 2, ' ') +
          std::string(k_class_cell, '_'),
      " |" + std::string(k_train_cell, ' ') + "|" +
          padded(std::string(20, ' ') + "SCHEDA " + h.page, k_middle) + "|" +
          std::string(k_class_cell, ' ') + "|",
      " |" + centred(train, k_train_cell) + "|" +
          padded(std::string(19, ' ') + "da: " + cut_to(h.origin, k_card_route_width), k_middle) +
          "|" + centred(h.speed_class, k_class_cell) + "|",
      " |" + std::string(k_train_cell, '_') + "|" +
          padded(std::string(20, ' ') + "a: " + cut_to(h.destination, k_card_route_width),
                 k_middle) +
          "|" + centred(h.braked_mass, k_class_cell) + "|",
      std::string(k_middle + k_train_cell + 3, ' ') + "|" + std::string(k_class_cell, '_') + "|",
  };
}

std::vector<std::string> card_class_box(std::string_view category, std::string_view locked_mass) {
  const std::string rule(k_train_cell, '_');
  return {
      "  " + rule + std::string(16, ' ') + rule,
      " |  CLASSIFICAZIONE  |              |  MASSA BLOCCATA   |       ",
      " |" + padded(std::string(8, ' ') + std::string(category), k_train_cell) + "|" +
          std::string(14, ' ') + "|" +
          padded(std::string(6, ' ') + std::string(locked_mass), k_train_cell) + "|",
      " |" + rule + "|" + std::string(14, ' ') + "|" + rule + "|",
  };
}

std::span<const std::string_view> card_table_header() {
  return k_table_header;
}

// The seven cells are joined in row order, each cut or padded to its width: 2 + (5 + 5 + 10 + 5 +
// 28 + 16 + 5) + 7 bars = 83 characters.
std::string card_row(const CardRow& row) {
  const std::string_view cells[] = {row.limit, row.running, row.km,      row.number,
                                    row.place, row.time,    row.recovery};
  std::string line = " |";
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    line += padded(cells[i], k_card_cell_widths[i]) + "|";
  }
  return line;
}

std::string card_speed_cell(std::string_view speed) {
  // An empty speed stays empty, so its cell pads to blanks; "115" becomes " 115" followed by one
  // blank.
  return speed.empty() ? std::string() : right_aligned(speed, 4) + " ";
}

std::string card_page_dots(std::size_t dots) {
  return std::string(dots, '.');
}

}  // namespace scenario
