#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scenario_tool/decompile/recovered_sources.h"

namespace scenario::tool {

/// The two sources' bytes: Windows-1252 lines, each ended by CR LF.
struct SourceTexts {
  std::string line;
  std::string train;
};

/// The file names of the two sources: NAME_linea.txt and NAME_CODE-.txt.
std::string line_source_file(const RecoveredSources& sources);
std::string train_source_file(const RecoveredSources& sources);

/// The sources laid out as the program's writers lay them out: sections in their order, each
/// record as its writer writes it. `notes` go at the top of both files, each as a field in
/// brackets before the general section, which the reader passes over.
SourceTexts source_texts(const RecoveredSources& sources, const std::vector<std::string>& notes);

/// `text` as a note line: in brackets, in ASCII, without commas, brackets or line ends inside
/// (a character beyond ASCII becomes "?"). Empty when
/// the note would be read as a record of a source whose keywords are `keywords` (the note is then
/// left out): notes inside the sections must match no keyword.
std::string note_line(std::string_view text, std::span<const std::string_view> keywords = {});

/// The keywords the readers look for after the general section, in lower case.
std::span<const std::string_view> line_keywords();
std::span<const std::string_view> train_keywords();

}  // namespace scenario::tool
