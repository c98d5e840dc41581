/*
 * Reads the driver's documents back from their text, keeping each cell's 1-based line and
 * character columns. document_lines decodes the bytes and splits them into lines; read_card,
 * read_order and read_notes then walk those lines top to bottom. Table lines are recognised by
 * their count of bars, not by their words: seven cells for the card, six for the order, and three
 * for the boxes of a card's head. cell_of trims the spacing around a cell and measures where it
 * stands. Head fields and the notes' facts are found after fixed Italian markers.
 */
#include "scenario_tool/documents/document_reader.h"

#include "platform/windows_1252.h"
#include "writers/layout_text.h"

namespace scenario::tool {
namespace {

/// Blanks and tabs: the spacing around a cell's text.
constexpr const char* k_spacing = " \t";

/// The cell of `line` from byte `begin` to `end`, its blanks dropped, with its columns.
ReadCell cell_of(const std::string& line, std::int32_t number, std::size_t begin, std::size_t end) {
  // An empty result keeps line and columns at 0. That happens when the range holds only spacing,
  // or when its first non-blank lies at or past `end`, the cell's closing bar.
  ReadCell cell;
  const std::size_t first = line.find_first_not_of(k_spacing, begin);
  if (first == std::string::npos || first >= end) {
    return cell;
  }
  // Searching back from `end - 1` always stops at or after `first`, since `first < end` holds
  // here.
  std::size_t last = line.find_last_not_of(k_spacing, end - 1);
  cell.text = line.substr(first, last - first + 1);
  cell.line = number;
  // Columns count characters, not bytes, so an accented letter before the cell counts once. For
  // example, in "| ab |" the bars are at bytes 0 and 5, `first` is 2, column is 2 + 1 = 3, and
  // last_column is 3 + 2 - 1 = 4.
  cell.column = static_cast<std::int32_t>(character_count(line.substr(0, first))) + 1;
  cell.last_column = cell.column + static_cast<std::int32_t>(character_count(cell.text)) - 1;
  return cell;
}

/// The cells between the bars of a table line; none when it holds other than `count` of them.
std::vector<ReadCell> cells_of(const std::string& line, std::int32_t number, std::size_t count) {
  // Every bar on the line counts, including any bar inside a cell's text.
  std::vector<std::size_t> bars;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '|') {
      bars.push_back(i);
    }
  }
  std::vector<ReadCell> cells;
  // A line of `count` cells needs exactly `count + 1` bars, and nothing but spacing before the
  // first bar. A line with text ahead of its first bar is not a table line.
  if (bars.size() != count + 1 || line.find_first_not_of(k_spacing) != bars.front()) {
    return cells;
  }
  for (std::size_t i = 0; i + 1 < bars.size(); ++i) {
    cells.push_back(cell_of(line, number, bars[i] + 1, bars[i + 1]));
  }
  return cells;
}

bool holds_anything(const std::vector<ReadCell>& cells) {
  for (const ReadCell& c : cells) {
    // A rule of underscores is no content.
    if (!c.empty() && c.text.find_first_not_of('_') != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool contains(const std::string& line, const char* word) {
  return line.find(word) != std::string::npos;
}

/// The text after `marker` on `line` up to the next bar, as a cell.
ReadCell after(const std::string& line, std::int32_t number, std::size_t marker_end) {
  // With no bar after the marker, the cell runs to the end of the line.
  std::size_t end = line.find('|', marker_end);
  return cell_of(line, number, marker_end, end == std::string::npos ? line.size() : end);
}

}  // namespace

std::vector<std::string> document_lines(const std::string& bytes) {
  // Bytes that are valid UTF-8 are kept as they are; any other bytes are taken as Windows-1252 and
  // converted, so every line returned is UTF-8.
  const std::string text = is_utf8(bytes) ? bytes : windows_1252_to_utf8(bytes);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // "\r\n" ends a line as one break, and a lone "\r" or "\n" as one break each. For example,
    // "a\r\nb\n\nc" gives "a", "b", "" and "c". A break at the very end adds no empty last line,
    // because the loop stops at the text's size.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      end = text.size();
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

ReadCard read_card(const std::vector<std::string>& lines) {
  ReadCard card;
  // Each "SCHEDA" line sets this flag, true when that line holds "0/0". Table rows and head fields
  // that follow a template page are ignored until the next "SCHEDA" line.
  bool template_page = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto number = static_cast<std::int32_t>(i + 1);
    // A line of seven cells is the table's, whatever words its cells hold.
    if (const std::vector<ReadCell> cells = cells_of(line, number, 7); !cells.empty()) {
      // The flag starts false, so a seven-cell line before any "SCHEDA" line counts as part of the
      // table, and its row is kept even though no head exists yet.
      card.has_table = card.has_table || !template_page;
      // Lines whose first cell is "Vel." or "Lim." are the table's column titles, not rows.
      const bool header = cells[0].text == "Vel." || cells[0].text == "Lim.";
      if (!template_page && !header && holds_anything(cells)) {
        card.rows.push_back(
            {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6], number});
      }
      continue;
    }
    // A filled page opens a new head, and the fields read after it go into that head, which is the
    // last one.
    if (contains(line, "SCHEDA")) {
      template_page = contains(line, "0/0");
      if (!template_page) {
        card.heads.emplace_back();
      }
      continue;
    }
    if (template_page || card.heads.empty()) {
      continue;  // a template page's placeholders, or text before the first head
    }
    // The marker "TRENO n." is 8 characters long and "da:" is 3. Each value runs to the next bar
    // on the line.
    if (const std::size_t at = line.find("TRENO n."); at != std::string::npos) {
      card.heads.back().train_number = after(line, number, at + 8);
      if (const std::size_t da = line.find("da:"); da != std::string::npos) {
        card.heads.back().origin = after(line, number, da + 3);
      }
      continue;
    }
    // The blank in " a:" keeps the marker from matching inside "da:". The braked mass is read only
    // when the line splits into exactly three cells.
    if (const std::size_t a = line.find(" a:"); a != std::string::npos) {
      card.heads.back().destination = after(line, number, a + 3);
      const std::vector<ReadCell> cells = cells_of(line, number, 3);
      if (cells.size() == 3) {
        card.heads.back().braked_mass = cells[2];
      }
      continue;
    }
    // The category sits in the first cell of the line below the title. That line is skipped
    // afterwards, whether or not it held three cells.
    if (contains(line, "CLASSIFICAZIONE") && i + 1 < lines.size()) {
      const std::vector<ReadCell> cells = cells_of(lines[i + 1], number + 1, 3);
      if (!cells.empty()) {
        card.heads.back().category = cells[0];
      }
      ++i;
    }
  }
  return card;
}

ReadOrder read_order(const std::vector<std::string>& lines) {
  ReadOrder order;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto number = static_cast<std::int32_t>(i + 1);
    // The line's name is taken only from a line where "Linea" is the first non-blank text, and
    // only before any six-cell line has been seen. The "+ 5" skips the word itself.
    if (order.line_name.empty() && !order.has_table) {
      const std::size_t at = line.find("Linea");
      if (at != std::string::npos && line.find_first_not_of(' ') == at) {
        order.line_name = cell_of(line, number, at + 5, line.size());
        continue;
      }
    }
    // The train number starts after "del treno" (9 characters) and runs to the next double blank,
    // so a number containing single blanks stays whole. With no double blank, it runs to the end
    // of the line.
    if (const std::size_t at = line.find("del treno"); at != std::string::npos) {
      const std::size_t begin = at + 9;
      const std::size_t end = line.find("  ", line.find_first_not_of(' ', begin));
      order.train_number =
          cell_of(line, number, begin, end == std::string::npos ? line.size() : end);
      continue;
    }
    const std::vector<ReadCell> cells = cells_of(line, number, 6);
    if (cells.empty()) {
      continue;
    }
    order.has_table = true;
    // Column-title lines still mark that the table exists, but they neither move table_end_line
    // nor add a row.
    if (contains(line, "FRA LE") || contains(line, "Stazioni di") || contains(line, "Inizio") ||
        contains(line, "il cippo")) {
      continue;
    }
    // The end moves to every six-cell line that is not a title line, even an empty one. It
    // therefore lands on the table's last such line, its bottom rule when the rule has seven bars.
    order.table_end_line = number;
    if (holds_anything(cells)) {
      order.rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], number});
    }
  }
  return order;
}

ReadNotes read_notes(const std::vector<std::string>& lines) {
  ReadNotes notes;
  // Each fact is taken from the first line that states it, and later mentions are ignored. A
  // single line may carry several facts.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto number = static_cast<std::int32_t>(i + 1);
    const std::string k_title = "Simulazione del tratto ";
    if (const std::size_t at = line.find(k_title); at != std::string::npos && notes.title.empty()) {
      notes.title = cell_of(line, number, at + k_title.size(), line.size());
    }
    if (const std::size_t at = line.find(" codici");
        at != std::string::npos && notes.codes.empty()) {
      // The number is the text between the last " a " before " codici" and " codici" itself. For
      // example, "è a 4 codici" gives "4".
      const std::size_t a = line.rfind(" a ", at);
      if (a != std::string::npos) {
        notes.codes = cell_of(line, number, a + 3, at);
      }
    }
    const std::string k_braked = "massa frenata del ";
    if (const std::size_t at = line.find(k_braked);
        at != std::string::npos && notes.braked_mass.empty()) {
      // The percentage runs from the marker to the first '%' after it. For example, "massa frenata
      // del 135%" gives "135".
      const std::size_t percent = line.find('%', at);
      if (percent != std::string::npos) {
        notes.braked_mass = cell_of(line, number, at + k_braked.size(), percent);
      }
    }
  }
  return notes;
}

}  // namespace scenario::tool
