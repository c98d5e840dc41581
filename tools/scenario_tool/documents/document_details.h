#pragma once

// What the sources cannot give the driver's documents, as the author writes it in a small side
// file (or gives it with --set): one "key = value" a line, '#' starting a comment line.
//
//   speed class = V250 C              the card's speed class box
//   locked mass = 680T                the card's class box
//   origin city = Milano Centrale     the notes' title
//   destination city = Lecce
//   author = Tommaso Ventresca        the notes' signature
//   e-mail = tommaso.ventresca@example.org
//   note = Buon divertimento.         a paragraph of the notes (repeatable)
//   running speed at 114.000 = 155    a card row's running speed ...
//   reference at 114.000 = Cippo Km 114.000   ... its lineside reference (a speed change's row)
//   recovery at RIMINI = 1            ... its recovery
//   arrival at ANCONA = 14.52         a stop's arrival time
//
// A row is named by its station (letter case ignored) or by its kilometre as the card writes it.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scenario::tool {

/// A line of the side file that cannot be read: its number and why.
class DetailsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DocumentDetails {
  std::string speed_class;
  std::string locked_mass;
  std::string origin_city;
  std::string destination_city;
  std::string author;
  std::string email;
  std::vector<std::string> notes;
  /// Per row (the station's name in capitals, or the kilometre "114.000"): what its cells show.
  std::map<std::string, std::string> running_speed, reference, recovery, arrival;

  /// Takes one "key = value" (`where` names it in an error: "details.txt:4", "--set").
  void set(std::string_view line, const std::string& where);
};

/// Reads a side file's text (UTF-8 or Windows-1252, as sources are). Throws DetailsError.
DocumentDetails read_details(std::string_view text, const std::string& file_name);

/// The key a row is named by: a station's name in capitals with blanks trimmed.
std::string row_key(std::string_view name);

}  // namespace scenario::tool
