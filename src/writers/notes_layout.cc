/*
 * Builds the notes' lines: a title sentence from the stations, the train code and optional cities;
 * a paragraph wrapped at blanks to k_notes_width characters; and an optional signature block. Each
 * function returns plain UTF-8 strings that the caller puts together in order.
 */
#include "writers/notes_layout.h"

#include "writers/layout_text.h"

namespace scenario {

std::string notes_title(std::string_view first_station, std::string_view last_station,
                        std::string_view train_code, std::string_view origin_city,
                        std::string_view destination_city) {
  std::string title = "Simulazione del tratto " + std::string(first_station) + " - " +
                      std::string(last_station) + " del " + std::string(train_code);
  // Example: with only the origin city the title ends "del TX 2761 Milano Centrale."; the " - "
  // appears only when both cities are given.
  if (!origin_city.empty() || !destination_city.empty()) {
    title += " " + std::string(origin_city);
    if (!origin_city.empty() && !destination_city.empty()) {
      title += " - ";
    }
    title += std::string(destination_city);
  }
  return title + ".";
}

std::vector<std::string> notes_paragraph(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    // The blank is dropped along with the word; when no blank is left, the whole rest is taken.
    // Runs of blanks therefore give empty words, which are skipped.
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    if (word.empty()) {
      continue;
    }
    // The width counts characters, so accented words fit as they will once each becomes one byte.
    // A word longer than the width starts a line and stays alone on it.
    if (!line.empty() && character_count(line) + 1 + character_count(word) > k_notes_width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> notes_signature(std::string_view author, std::string_view email) {
  std::vector<std::string> lines;
  if (author.empty() && email.empty()) {
    return lines;
  }
  // The empty line separates the signature from the text above it.
  lines.emplace_back();
  if (!author.empty()) {
    lines.push_back(std::string(18, ' ') + std::string(author));
  }
  if (!email.empty()) {
    lines.push_back(std::string(17, ' ') + "(" + std::string(email) + ") ");
  }
  return lines;
}

}  // namespace scenario
