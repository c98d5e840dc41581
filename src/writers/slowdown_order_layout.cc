/*
 * Builds the slowdown order form's lines. order_head gives the head down to the column titles,
 * order_row gives one table row, and order_foot gives the closing rule and the legend. The head
 * ends with k_order_rule and the foot begins with it, so rows placed between them sit inside the
 * table.
 */
#include "writers/slowdown_order_layout.h"

#include "writers/layout_text.h"

namespace scenario {

std::vector<std::string> order_head(std::string_view line_name, std::string_view train_number) {
  return {
      "",
      std::string(31, ' ') + "Modulo M. 3",
      std::string(27, ' ') + "ORDINE DI RALLENTAMENTO",
      " " + std::string(80, '_'),
      "  Linea  " + std::string(line_name),
      "",
      "  Si ordina al macchinista del treno " + std::string(train_number) +
          "  di effettuare i seguenti rallentamenti",
      "  " + std::string(79, '_'),
      " |   |                            |Inizio dopo |          |         |            |",
      " | N.|      FRA LE STAZIONI       | il cippo   | Velocita'|Lunghezza|Prescrizioni|",
      " |   |   (o nelle Stazioni di)    |chilometrico|          |   metri | specifiche |",
      std::string(k_order_rule),
  };
}

std::string order_row(const OrderRow& row) {
  // The cells are listed in the order of k_order_cell_widths, so the i-th width belongs to the
  // i-th cell.
  const std::string_view cells[] = {row.number, row.between, row.km,
                                    row.speed,  row.length,  row.prescription};
  std::string line = " |";
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    // Example: " |" (2) plus widths 74 plus six bars makes 82 characters. "60" in width 10 gets 4
    // blanks on each side, and a cell text that is too long is cut to its width.
    line += centred(cells[i], k_order_cell_widths[i]) + "|";
  }
  return line;
}

// Only the station named by prescription B varies; every other legend line is fixed text.
std::vector<std::string> order_foot(std::string_view station_b) {
  // The letter D comes before C, and "Rallentamneto" is spelled so, as the form has them.
  return {
      std::string(k_order_rule),
      "",
      std::string(14, ' ') + "Prescrizioni specifiche",
      " A - Da rispettare con tutto il treno (per i treni viaggiatori)",
      " B - Interessa anche la stazione di " + std::string(station_b),
      " D - Rallentamneto N. ... e N. ...  sono contigui",
      " C - Da rispettare dalle ore ....  alle ore ..... di tutti",
      "     i giorni esclusi i seguenti:.........",
  };
}

}  // namespace scenario
