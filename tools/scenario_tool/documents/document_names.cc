/*
 * Matches station names as the documents write them against the names in the sources. normalised
 * reduces a name to capitals without accents or apostrophes, with single spaces and no blanks
 * around hyphens. names_station compares two such forms; for a name too wide for a card cell it
 * also accepts a cut-short prefix, or words abbreviated with a full stop. read_km reads a
 * kilometre written with exactly three digits after its mark.
 */
#include "scenario_tool/documents/document_names.h"

#include <cctype>
#include <vector>

#include "platform/windows_1252.h"
#include "scenario_tool/documents/document_facts.h"
#include "writers/layout_text.h"

namespace scenario::tool {
namespace {

// Splits on spaces and hyphens alike and keeps empty words between adjacent separators, so "A-B"
// and "A B" split the same way.
std::vector<std::string> words_of(const std::string& name) {
  std::vector<std::string> words;
  std::string word;
  for (char c : name) {
    if (c == ' ' || c == '-') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  words.push_back(word);
  return words;
}

}  // namespace

std::string normalised(const std::string& name) {
  // The program's documents write accents as an apostrophe ("Localita'"), so "CITTÀ" and
  // "CITTA'" are one name: accented capitals fold to their letter and apostrophes drop out.
  constexpr std::string_view k_letters = "AAAAAAACEEEEIIIIDNOOOOO OUUUUY";
  // The name is capitalised first so that only capital accented letters need folding; the table is
  // indexed from 0xC0, and a blank entry keeps the byte as it is.
  const std::string upper = utf8_to_windows_1252(in_capitals(name));
  std::string out;
  for (char byte : upper) {
    const auto b = static_cast<unsigned char>(byte);
    char c = b >= 0xC0 && b < 0xC0 + k_letters.size() && k_letters[b - 0xC0] != ' '
                 ? k_letters[b - 0xC0]
                 : byte;
    if (c == '\'' || c == '`' || b == 0x92 || b == 0xB4) {
      continue;
    }
    if (c == '\t') {
      c = ' ';
    }
    // Example: "Roseto  -  Pineto" becomes "ROSETO-PINETO". The doubled blank is kept only once,
    // the '-' removes the blank before it, and the blank after it is never added.
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ' && out.back() != '-') {
        out += ' ';
      }
    } else if (c == '-') {
      if (!out.empty() && out.back() == ' ') {
        out.pop_back();
      }
      out += '-';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return windows_1252_to_utf8(out);
}

// Example: "114.000", "114+000" and "114,000" all give 114000. The mark needs a digit before it
// and exactly three characters after it, and every other character must be a digit.
std::optional<std::int64_t> read_km(const std::string& text) {
  const std::size_t mark = text.find_first_of(".+,");
  if (mark == std::string::npos || mark == 0 || text.size() != mark + 4) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == mark) {
      continue;
    }
    // Capping the index at 9 allows at most six digits before the mark, which keeps the value far
    // from overflow.
    if (!std::isdigit(static_cast<unsigned char>(text[i])) || i > 9) {
      return std::nullopt;
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool names_station(const std::string& written, const std::string& name, std::size_t width) {
  const std::string a = normalised(written);
  const std::string b = normalised(name);
  if (a == b) {
    return true;
  }
  // Shortened forms are accepted only for a name wider than the cell; an empty written name never
  // matches a name that differs from it.
  if (character_count(in_capitals(name)) <= width || a.empty()) {
    return false;
  }
  const std::size_t cut = character_count(normalised(cut_to(in_capitals(name), width)));
  // The written text may be a prefix of the full name, up to four characters shorter than the name
  // as cut to the cell.
  if (b.starts_with(a) && character_count(a) + 4 >= cut) {
    return true;  // cut to the cell, or a little shorter
  }
  const std::vector<std::string> wa = words_of(a);
  const std::vector<std::string> wb = words_of(b);
  if (wa.size() != wb.size()) {
    return false;
  }
  for (std::size_t i = 0; i < wa.size(); ++i) {
    // Example: "S. BENEDETTO" matches "SAN BENEDETTO": the word counts agree, "S." ends in a full
    // stop, and "SAN" starts with "S". Every word must match exactly or be such an abbreviation.
    const bool shortened = wa[i].size() > 1 && wa[i].back() == '.' &&
                           wb[i].starts_with(wa[i].substr(0, wa[i].size() - 1));
    if (wa[i] != wb[i] && !shortened) {
      return false;
    }
  }
  return true;
}

}  // namespace scenario::tool
