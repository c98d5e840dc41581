#pragma once

// The train card's layout, shared by the program's own card and the cards `scenario_tool
// documents` makes: each page is a header box, a class box, the table's header, its rows and its
// bottom rule. Table lines are 83 characters and keep their trailing blanks.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

/// Rows a page of the card holds.
inline constexpr std::size_t k_card_rows_per_page = 31;

/// The cells of the table, their widths in the order of the row.
inline constexpr std::size_t k_card_cell_widths[] = {5, 5, 10, 5, 28, 16, 5};

/// What the header box of a page shows. The template pages show the placeholders.
struct CardHeader {
  std::string page = "0/0";            // "1/2"
  std::string train_number = "xxxxx";  // "2761"
  std::string origin = "xxxxxx";       // "Rimini"
  std::string destination = "xxxxxx";  // "Pescara Centrale"
  std::string speed_class = "Vxxx C";  // "V250 C"
  std::string braked_mass = "xxx%";    // "135%"
};

/// The widest origin and destination the header box holds.
inline constexpr std::size_t k_card_route_width = 22;

/// The header box: five lines, the first 82 characters long, the others 83.
std::vector<std::string> card_header_box(const CardHeader& header);

/// The class box: four lines, the train category ("TX", template "xxx") and the locked mass
/// ("680T", template "xxxT").
std::vector<std::string> card_class_box(std::string_view category, std::string_view locked_mass);

/// The table's header: four lines, the last of them the rule that also closes the table.
std::span<const std::string_view> card_table_header();
inline constexpr std::string_view k_card_table_rule =
    " |_____|_____|__________|_____|____________________________|________________|_____|";
inline constexpr std::string_view k_card_blank_row =
    " |     |     |          |     |                            |                |     |";

/// A row's seven cells as they are placed, blanks before the value included; each is cut or
/// padded to its width.
struct CardRow {
  std::string limit;     // " 115 "
  std::string running;   // " 110 "
  std::string km;        // " 111.040"
  std::string number;    // always blank
  std::string place;     // " RIMINI"
  std::string time;      // "     14.10"
  std::string recovery;  // "  1  "
};

/// One table row: a blank, a bar, then each cell followed by a bar.
std::string card_row(const CardRow& row);

/// A speed in the form of the speed cells: right-aligned with one blank after it (" 115 ").
std::string card_speed_cell(std::string_view speed);

/// The dotted line that parts two pages, of `dots` dots.
std::string card_page_dots(std::size_t dots);

}  // namespace scenario
