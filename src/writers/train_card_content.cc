/*
 * Builds the train card's text once and hands it out as string views. card_lines lays out four
 * pages through add_page, each drawn by the train_card_layout functions. Two filled pages come
 * from the row tables, and two template pages hold placeholders and blank rows, with empty lines
 * and dotted rules between the pages. train_card_lines keeps the result in a function-local
 * static, so the lines are assembled on the first call only.
 */
#include <string>
#include <vector>

#include "writers/document_content.h"
#include "writers/train_card_layout.h"

namespace scenario {
namespace {

// The train card: two filled pages (58 rows: the 35 stations and the 29 speed changes of the
// train source, six of them at a station) and two blank template pages. Names longer than the
// 28-character location cell are shortened there. Each cell holds its text as the card places
// it, blanks before it included: the time stands further right on page 1 than on page 2.
// clang-format off
const CardRow k_page_1[] = {
    {" 115", " 110", " 111.040", "", " RIMINI", "         14.03", "  1"},
    {" 170", " 155", " 114.000", "", " Cippo Km 114.000", "", ""},
    {"", "", " 115.520", "", " RIMINI MIRAMARE", "     14.06", ""},
    {"", "", " 121.030", "", " RICCIONE", "     14.10", ""},
    {"", "", " 124.510", "", " MISANO ADRIATICO", "     14.12", ""},
    {" 150", " 140", " 129.320", "", " CATTOLICA", "     14.14", " 0.5"},
    {" 110", " 100", " 130.750", "", " Galleria Gradara", "", ""},
    {" 160", " 150", " 133.000", "", " Cippo Km 133.000", "", ""},
    {" 140", " 130", " 141.500", "", " Fiume Foglia", "", ""},
    {"", "", " 144.610", "", " PESARO", "     14.22", "  1"},
    {" 180", " 160", " 146.900", "", " Galleria Novilara", "", ""},
    {" 150", " 140", "", "", " Segn.Avv. Fano", "", ""},
    {"", "", " 155.720", "", " FANO", "     14.27", ""},
    {" 170", " 160", " 157.300", "", " Fiume Metauro", "", ""},
    {"", "", " 167.010", "", " MAROTTA-MONDOLFO", "     14.33", ""},
    {" 145", " 135", "", "", " Segn.Avv. Senigallia", "", ""},
    {" 160", " 150", " 177.620", "", " SENIGALLIA", "     14.38", " 0.5"},
    {"", "", " 184.900", "", " MARZOCCA", "     14.41", ""},
    {"", "", " 189.310", "", " MONTEMARCIANO", "     14.43", ""},
    {" 130", " 120", " 192.000", "", " Fiume Esino", "", ""},
    {"", "", " 195.250", "", " FALCONARA", "     14.46", " 0.5"},
    {" 125", " 115", " 197.000", "", " Cippo Km 197.000", "", ""},
    {"", "", " 198.300", "", " ANCONA TORRETTE", "     14.48", ""},
    {"  75", "  70", "", "", " Segn.Avv. Ancona", "", ""},
    {"", "", " 204.000", "", " ANCONA", " 14.52 - 14.55", " 0.5"},
    {" 110", " 100", " 205.000", "", " Galleria Varano", "", ""},
    {"", "", " 209.710", "", " VARANO", "     14.58", ""},
    {" 150", " 140", " 210.500", "", " Cippo Km 210.500", "", ""},
    {"", "", " 217.520", "", " OSIMO - CASTELFIDARDO", "     15.00", ""},
    {" 135", " 125", " 221.600", "", " Fiume Musone", "", ""},
    {"", "", " 224.610", "", " LORETO", "     15.02", ""},
};
// Page 2 holds 27 rows, four short of k_card_rows_per_page, so card_lines pads it with 31 − 27 = 4
// blank rows; page 1 holds all 31 rows and needs none.
const CardRow k_page_2[] = {
    {" 160", " 150", " 225.500", "", " Cippo Km 225.500", "", ""},
    {"", "", " 229.920", "", " PORTO RECANATI", "    15.03", ""},
    {" 145", " 135", " 238.800", "", " Fiume Potenza", "", ""},
    {"", "", " 240.550", "", " POTENZA PICENA-MONTELUPONE", "    15.06", ""},
    {" 150", " 140", " 246.650", "", " CIVITANOVA M.-MONTEGRANARO", "    15.07", "  1"},
    {"", "", " 253.010", "", " PORTO SANT'ELPIDIO", "    15.09", ""},
    {" 170", " 160", " 256.000", "", " Fiume Tenna", "", ""},
    {"", "", " 259.620", "", " PORTO S. GIORGIO - FERMO", "    15.10", ""},
    {"", "", " 268.710", "", " PEDASO", "    15.12", ""},
    {"", "", " 276.620", "", " CUPRA MARITTIMA", "    15.14", ""},
    {" 140", " 130", " 281.200", "", " Torrente Tesino", "", ""},
    {"", "", " 282.710", "", " GROTTAMMARE", "    15.15", ""},
    {" 130", " 120", " 288.450", "", " SAN BENEDETTO DEL TRONTO", "    15.17", " 0.5"},
    {"", "", " 291.910", "", " PORTO D'ASCOLI", "    15.18", ""},
    {" 160", " 150", " 294.000", "", " Fiume Tronto", "", ""},
    {" 145", "", "", "", " Segn.Avv. Alba Adriatica", "", ""},
    {"", "", " 298.810", "", " ALBA ADRIATICA", "    15.19", ""},
    {"", "", " 302.420", "", " TORTORETO LIDO", "    15.20", ""},
    {" 150", " 140", " 306.310", "", " GIULIANOVA", "    15.21", " 0.5"},
    {" 170", " 160", " 308.800", "", " Torrente Tordino", "", ""},
    {"", "", " 321.610", "", " ROSETO", "    15.24", ""},
    {"", "", " 330.720", "", " PINETO", "    15.26", ""},
    {"", "", " 336.810", "", " SILVI", "    15.27", ""},
    {" 140", " 130", " 339.500", "", " Fiume Saline", "", ""},
    {"", "", " 344.800", "", " MONTESILVANO", "    15.29", ""},
    {"  70", "  70", "", "", " Segn.Avv. Pescara", "", ""},
    {"", "", " 349.970", "", " PESCARA CENTRALE", "  15.30", ""},
};
// clang-format on

CardHeader filled_header(const char* page) {
  // The braced list fills CardHeader in its field order: page, train number, origin, destination,
  // speed class and braked mass. The two filled pages differ only in the page text.
  return {page, "2761", "Rimini", "Pescara Centrale", "V250 C", "135%"};
}

// Appends every line of "more" after the existing ones, keeping their order; the boxes come back
// as whole vectors and are added this way.
void add(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

/// A page: its header box, its class box, a blank line, the table's header, the rows, `blank`
/// blank rows and the bottom rule.
void add_page(std::vector<std::string>& lines, const CardHeader& header, std::string_view category,
              std::string_view locked_mass, std::span<const CardRow> rows, std::size_t blank) {
  add(lines, card_header_box(header));
  add(lines, card_class_box(category, locked_mass));
  // One empty line parts the class box from the table header.
  lines.emplace_back();
  // The header comes as views into a static array, so each line is copied into its own string; its
  // last line is already the table rule.
  for (std::string_view line : card_table_header()) {
    lines.emplace_back(line);
  }
  for (const CardRow& row : rows) {
    lines.push_back(card_row(row));
  }
  // Appends "blank" copies of the empty row; a count of zero, as for page 1, appends nothing.
  lines.insert(lines.end(), blank, std::string(k_card_blank_row));
  lines.emplace_back(k_card_table_rule);
}

std::vector<std::string> card_lines() {
  // Two empty lines stand before the first page.
  std::vector<std::string> lines(2);
  add_page(lines, filled_header("1/2"), "TX", "680T", k_page_1, 0);
  // Between pages 1 and 2 come three empty lines, a rule of 81 dots and two empty lines; the later
  // separators use 72 dots.
  lines.insert(lines.end(), 3, std::string());
  lines.push_back(card_page_dots(81));
  lines.insert(lines.end(), 2, std::string());
  // The page is filled up to k_card_rows_per_page: 31 − 27 = 4 blank rows. Both counts are
  // unsigned, so k_page_2 must not hold more rows than a page.
  add_page(lines, filled_header("2/2"), "TX", "680T", k_page_2,
           k_card_rows_per_page - std::size(k_page_2));
  lines.insert(lines.end(), 3, std::string());
  lines.push_back(card_page_dots(72));
  lines.emplace_back();
  // Template pages: a default CardHeader shows its placeholders ("0/0", "xxxxx", ...), the class
  // box shows "xxx" and "xxxT", and all 31 rows are blank.
  add_page(lines, CardHeader{}, "xxx", "xxxT", {}, k_card_rows_per_page);
  lines.insert(lines.end(), 2, std::string());
  lines.push_back(card_page_dots(72));
  lines.emplace_back();
  add_page(lines, CardHeader{}, "xxx", "xxxT", {}, k_card_rows_per_page);
  lines.emplace_back();
  return lines;
}

}  // namespace

// The static is initialised on the first call only, and C++ runs that initialisation once even
// when first calls overlap; every later call returns the views of the same object.
std::span<const std::string_view> train_card_lines() {
  static const KeptLines lines(card_lines());
  return lines.views();
}

}  // namespace scenario
