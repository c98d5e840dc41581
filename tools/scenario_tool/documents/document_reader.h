#pragma once

// Documents written by hand in the program's layouts, read back for `check --documents`:
// tolerant of blank rows, template pages ("SCHEDA 0/0") and spacing within cells, since the
// cells are found between their bars.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scenario::tool {

/// A cell's text (blanks around it dropped) and where it stands: 1-based line and columns,
/// counted in characters.
struct ReadCell {
  std::string text;
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t last_column = 0;

  bool empty() const { return text.empty(); }
};

/// A row of the train card's table.
struct ReadCardRow {
  ReadCell limit, running, km, number, place, time, recovery;
  std::int32_t line = 0;
};

/// The head of one page of the train card.
struct ReadCardHead {
  ReadCell train_number, origin, destination, braked_mass, category;
};

struct ReadCard {
  std::vector<ReadCardHead> heads;  // one per filled page
  std::vector<ReadCardRow> rows;    // every row that holds anything, in order
  bool has_table = false;
};

/// A row of the slowdown order's table.
struct ReadOrderRow {
  ReadCell number, between, km, speed, length, prescription;
  std::int32_t line = 0;
};

struct ReadOrder {
  ReadCell line_name;     // after "Linea"
  ReadCell train_number;  // after "del treno"
  std::vector<ReadOrderRow> rows;
  std::int32_t table_end_line = 0;  // the table's bottom rule (or its last row)
  bool has_table = false;
};

/// The notes' title and the facts its text states, where it states them.
struct ReadNotes {
  ReadCell title;  // "Rimini - Pescara Centrale del TX 2761 ..." after "Simulazione del tratto"
  ReadCell codes;  // "4" of "a 4 codici"
  ReadCell braked_mass;  // "135" of "massa frenata del 135%"
};

/// The text of a document as UTF-8 lines: UTF-8 when it is valid UTF-8, else Windows-1252.
std::vector<std::string> document_lines(const std::string& bytes);

ReadCard read_card(const std::vector<std::string>& lines);
ReadOrder read_order(const std::vector<std::string>& lines);
ReadNotes read_notes(const std::vector<std::string>& lines);

}  // namespace scenario::tool
