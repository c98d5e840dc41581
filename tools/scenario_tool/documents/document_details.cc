/*
 * Reads the side file of hand-written details. read_details splits the text into lines, skips
 * blank lines and '#' comment lines, and hands every other line to DocumentDetails::set with a
 * "file:line" location. set splits the line at the first '=' and matches the lowered key against
 * the single-valued fields, the repeatable note, or a "<what> at <row>" key that fills one of four
 * per-row maps. It throws DetailsError for anything else. Values are stored trimmed and in UTF-8.
 */
#include "scenario_tool/documents/document_details.h"

#include <cstdio>

#include "platform/windows_1252.h"
#include "scenario_tool/documents/document_facts.h"

namespace scenario::tool {
namespace {

// Only space, tab and carriage return count as blanks, so CRLF line ends vanish; an all-blank view
// gives an empty result.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Lowers ASCII letters only and passes every other byte through unchanged, so the result keeps the
// input's length; set relies on that to cut the row name from the unlowered text at the same
// offset.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

// Trims and then capitalises, so " Rimini " and "RIMINI" give the same key, while a kilometre such
// as "114.000" comes out unchanged.
std::string row_key(std::string_view name) {
  return in_capitals(std::string(trimmed(name)));
}

void DocumentDetails::set(std::string_view line, const std::string& where) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    throw DetailsError(where + ": \"" + std::string(trimmed(line)) +
                       "\" is no \"key = value\" line");
  }
  const std::string key = lower(trimmed(line.substr(0, equals)));
  const std::string value(trimmed(line.substr(equals + 1)));
  // The check covers the whole line, key included, and runs before anything is stored, so a
  // refused line leaves the details untouched.
  if (const auto lacking = first_character_without_windows_1252_code(line)) {
    // The documents are Windows-1252: refused rather than written as "?".
    char code_point[16];
    std::snprintf(code_point, sizeof code_point, "U+%04X", static_cast<unsigned>(*lacking));
    throw DetailsError(where + ": the character " + code_point +
                       " is not in Windows-1252, the documents' code page");
  }
  // Repeating one of these keys overwrites the earlier value, so the last line wins.
  std::string* single = key == "speed class"        ? &speed_class
                        : key == "locked mass"      ? &locked_mass
                        : key == "origin city"      ? &origin_city
                        : key == "destination city" ? &destination_city
                        : key == "author"           ? &author
                        : key == "e-mail"           ? &email
                                                    : nullptr;
  if (single != nullptr) {
    *single = value;
    return;
  }
  if (key == "note") {
    notes.push_back(value);
    return;
  }
  // Example: "Recovery at Rimini = 1" lowers to "recovery at rimini", so at = 8 and what =
  // "recovery". The row is then cut from the unlowered text at offset 12, giving "Rimini", which
  // row_key turns into "RIMINI".
  const std::size_t at = key.find(" at ");
  if (at != std::string::npos) {
    const std::string what = key.substr(0, at);
    // The row's name as written (the key was lowered only to be compared).
    const std::string row = row_key(trimmed(line.substr(0, equals)).substr(at + 4));
    auto* rows = what == "running speed" ? &running_speed
                 : what == "reference"   ? &reference
                 : what == "recovery"    ? &recovery
                 : what == "arrival"     ? &arrival
                                         : nullptr;
    // An unknown kind of detail or an empty row name falls through to the error below rather than
    // being ignored.
    if (rows != nullptr && !row.empty()) {
      (*rows)[row] = value;
      return;
    }
  }
  throw DetailsError(where + ": no detail is called \"" + key +
                     "\" (speed class, locked mass, origin city, destination city, author, "
                     "e-mail, note, or running speed, reference, recovery, arrival \"at\" a row)");
}

DocumentDetails read_details(std::string_view text, const std::string& file_name) {
  // Text that is not valid UTF-8 is taken as Windows-1252 and converted, so set always sees UTF-8.
  const std::string utf8 = is_utf8(text) ? std::string(text) : windows_1252_to_utf8(text);
  DocumentDetails details;
  std::size_t number = 0;
  std::string_view rest = utf8;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // The count also advances for skipped lines, so the number in an error matches the line as an
    // editor shows it.
    ++number;
    const std::string_view content = trimmed(line);
    // Only a line whose first non-blank character is '#' is a comment; a '#' later in a line stays
    // part of the value.
    if (content.empty() || content.front() == '#') {
      continue;
    }
    details.set(content, file_name + ":" + std::to_string(number));
  }
  return details;
}

}  // namespace scenario::tool
