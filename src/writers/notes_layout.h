#pragma once

// The notes' layout, shared by the program's own notes and the notes `scenario_tool documents`
// makes: a title sentence, paragraphs of lines of at most 97 characters, and a signature.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

/// The longest line of a paragraph.
inline constexpr std::size_t k_notes_width = 97;

/// "Simulazione del tratto Rimini - Pescara Centrale del TX 2761 Milano Centrale - Lecce.": the
/// stretch's first and last stations, the train code and, when given, the train's cities.
std::string notes_title(std::string_view first_station, std::string_view last_station,
                        std::string_view train_code, std::string_view origin_city,
                        std::string_view destination_city);

/// `text` broken into lines of at most k_notes_width characters at blanks (a longer word stands
/// alone on its line).
std::vector<std::string> notes_paragraph(std::string_view text);

/// The signature: an empty line, the author's name after 18 blanks, and the e-mail address in
/// parentheses after 17 blanks with one blank after it; a part not given is left out.
std::vector<std::string> notes_signature(std::string_view author, std::string_view email);

}  // namespace scenario
