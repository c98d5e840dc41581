/*
 * Renders diagnostics for a person, in compiler style with optional terminal colours, and for
 * machines as JSON. A diagnostic's place is resolved through source_of to one of the shown author
 * files, which give the "file:line:column" prefix and the quoted source line. Places in no shown
 * file are named by the pass that made them. Long source lines are cut by window_of to a window
 * around the range, and caret_indent lines the caret up under it, counting UTF-8 characters rather
 * than bytes. The count and omitted-finding lines fold in findings dropped by the caps, so the
 * totals cover what was not shown.
 */
#include "scenario_tool/compile/diagnostic_format.h"

#include <algorithm>
#include <iostream>

#include "platform/console.h"
#include "platform/windows_1252.h"
#include "readback/display_text.h"

namespace scenario::tool {
namespace {

// Terminal escape sequences, written only when the caller asks for colour.
constexpr const char* k_bold = "\x1b[1m";
constexpr const char* k_reset = "\x1b[0m";
constexpr const char* k_green = "\x1b[1;32m";

// Each severity has its own sequence; a value outside the three gives no colour.
const char* severity_colour(Severity severity) {
  switch (severity) {
    case Severity::note:
      return "\x1b[1;36m";
    case Severity::warning:
      return "\x1b[1;35m";
    case Severity::error:
      return "\x1b[1;31m";
  }
  return "";
}

// Line and train sources always resolve; card, order and notes give whatever pointer `sources`
// holds, and callers treat a null result as a place in no shown file.
const ShownSource* source_of(const SourcePlace& place, const ShownSources& sources) {
  switch (place.source) {
    case SourceKind::line_source:
      return &sources.line;
    case SourceKind::train_source:
      return &sources.train;
    case SourceKind::train_card:
      return sources.card;
    case SourceKind::slowdown_order:
      return sources.order;
    case SourceKind::notes:
      return sources.notes;
    default:
      return nullptr;
  }
}

/// The blanks under `line` up to `column` (tabs kept, so the caret lines up), by characters.
std::string caret_indent(std::string_view line, std::int32_t column) {
  std::string indent;
  std::size_t i = 0;
  // Columns are 1-based, so column 1 gives no indent. A byte that does not start a valid UTF-8
  // character counts as one character, and the loop stops at the line's end even when the column
  // lies beyond it.
  for (std::int32_t c = 1; c < column && i < line.size(); ++c) {
    const auto ch = next_utf8_char(line.substr(i));
    // A tab is copied so the terminal expands it as it did in the line above; every other
    // character, however many bytes, becomes one space.
    indent.push_back(line[i] == '\t' ? '\t' : ' ');
    i += ch ? ch->length : 1;
  }
  return indent;
}

/// Where each character of `line` starts, as far as `most` characters, and the line's end.
std::vector<std::size_t> character_starts(std::string_view line) {
  std::vector<std::size_t> starts;
  std::size_t i = 0;
  while (i < line.size()) {
    starts.push_back(i);
    const auto ch = next_utf8_char(line.substr(i));
    i += ch ? ch->length : 1;
  }
  // The final entry is the byte length, so starts[n] closes the last character and starts.size() -
  // 1 is the character count.
  starts.push_back(line.size());
  return starts;
}

constexpr std::string_view k_ellipsis = "\xE2\x80\xA6";

/// The part of a source line a finding shows: about `k_window` characters around its range, with
/// "…" where the line is cut, and the range's columns in it.
struct LineWindow {
  std::string text;
  std::int32_t column = 1;
  std::int32_t last_column = 1;
};

constexpr std::int32_t k_window = 100;

LineWindow window_of(std::string_view line, std::int32_t column, std::int32_t last_column) {
  const std::vector<std::size_t> starts = character_starts(line);
  const auto length = static_cast<std::int32_t>(starts.size() - 1);
  // Columns are clamped into the line: column into 1..length and last_column into column..length,
  // so an empty line still yields column 1.
  column = std::clamp(column, 1, std::max(length, 1));
  last_column = std::clamp(last_column, column, std::max(length, column));
  // Lines of up to k_window characters are shown whole, with the columns unchanged.
  if (length <= k_window) {
    return {std::string(line), column, last_column};
  }
  // Some context before the range, the range as far as it fits, and the rest after it.
  const std::int32_t span = last_column - column + 1;
  // A range of k_window characters or more keeps 10 characters before it; a shorter one keeps half
  // the spare room plus 10, capped at 40. A 5-character range gives min(40, 47 + 10) = 40.
  const std::int32_t before = span >= k_window ? 10 : std::min(40, (k_window - span) / 2 + 10);
  std::int32_t from = std::max(1, column - before);
  std::int32_t to = std::min(length, from + k_window - 1);
  // When the window would run past the line's end, from is pulled back so the window stays
  // k_window characters wide: length 300 and column 290 give from 250, to 300, then from 201.
  from = std::max(1, std::min(from, to - k_window + 1));
  LineWindow window;
  // The leading ellipsis counts as one character of the window. With length 300 and range 150–154:
  // from 110, to 209, shift 108, so the range becomes columns 42–46 of the cut text.
  const std::int32_t shift = from - 1 - (from > 1 ? 1 : 0);
  window.text = from > 1 ? std::string(k_ellipsis) : "";
  window.text += line.substr(
      starts[static_cast<std::size_t>(from - 1)],
      starts[static_cast<std::size_t>(to)] - starts[static_cast<std::size_t>(from - 1)]);
  window.text += to < length ? k_ellipsis : "";
  window.column = column - shift;
  // A range running past the window's end is cut at the window's last character.
  window.last_column = std::min(last_column, to) - shift;
  return window;
}

/// The source line of a place and a caret line under its range ("^~~~"), or nothing when the
/// place is not in an author's file.
std::string source_excerpt(const ShownSource* source, std::int32_t line_number, std::int32_t column,
                           std::int32_t last_column, bool colour) {
  // No excerpt when the place has no shown file or its line number lies outside the source.
  if (source == nullptr || line_number <= 0 || line_number > source->line_count()) {
    return "";
  }
  const std::string_view line = source->line(line_number);
  if (column <= 0) {
    // Only the line is known: the caret goes under the record's first field.
    const std::size_t first = line.find_first_not_of(" \t");
    // A line of blanks only puts the caret at column 1.
    column = first == std::string_view::npos ? 1 : static_cast<std::int32_t>(first + 1);
    last_column = column;
  }
  const LineWindow window = window_of(line, column, last_column);
  // One caret plus one tilde per further column: range 42–46 gives "^~~~~".
  std::string marks =
      "^" + std::string(static_cast<std::size_t>(window.last_column - window.column), '~');
  return shown(window.text) + '\n' + caret_indent(window.text, window.column) +
         (colour ? std::string(k_green) + marks + k_reset : marks) + '\n';
}

/// "file:line:column" of a place, or what stands for it when it is in none of the author's files.
std::string place_prefix(const SourcePlace& place, std::int32_t column,
                         const ShownSources& sources) {
  const ShownSource* source = source_of(place, sources);
  if (source == nullptr) {
    // Places in no shown file are named by where they arose; any kind besides the marker pass and
    // stamping falls back to the tool's own name.
    return place.source == SourceKind::marker_pass ? "automatic marker pass"
           : place.source == SourceKind::stamping  ? "stamping"
                                                   : "scenario_tool";
  }
  std::string prefix = shown(source->name());
  // The line is added only when positive and the column only after a line, so a place can print as
  // just the file name.
  if (place.line > 0) {
    prefix += ":" + std::to_string(place.line);
    if (column > 0) {
      prefix += ":" + std::to_string(column);
    }
  }
  return prefix;
}

/// "file:line:column: severity: " with colours when asked.
std::string headline(const std::string& prefix, Severity severity, bool colour) {
  std::string text = colour ? std::string(k_bold) + prefix + ":" + k_reset : prefix + ":";
  text += " ";
  text += colour ? std::string(severity_colour(severity)) + severity_name(severity) + ":" + k_reset
                 : std::string(severity_name(severity)) + ":";
  return text + " ";
}

// Null unless both line and column are known; last_column is raised to column, so a range never
// runs backwards.
nlohmann::json range_json(std::int32_t line, std::int32_t column, std::int32_t last_column) {
  if (line <= 0 || column <= 0) {
    return nullptr;
  }
  return {{"line", line}, {"column", column}, {"last_column", std::max(last_column, column)}};
}

// plural(1, "error") gives "1 error" and plural(0, "error") gives "0 errors".
std::string plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

const char* severity_name(Severity severity) {
  switch (severity) {
    case Severity::note:
      return "note";
    case Severity::warning:
      return "warning";
    case Severity::error:
      return "error";
  }
  // A value outside the three enumerators is named as an error.
  return "error";
}

// Empty when the place is in no shown file; diagnostics_json turns that into null.
std::string place_file(const SourcePlace& place, const ShownSources& sources) {
  const ShownSource* source = source_of(place, sources);
  return source == nullptr ? "" : source->name();
}

std::string format_diagnostic(const Diagnostic& d, const ShownSources& sources, bool colour,
                              std::string_view note) {
  // Messages and source lines quote the author's text: shown escaped, so a terminal obeys
  // nothing in them.
  std::string text = headline(place_prefix(d.place, d.column, sources), d.severity, colour);
  text += colour ? std::string(k_bold) + shown(d.message) + k_reset : shown(d.message);
  // The finding's code follows the message in square brackets.
  text += " [" + std::string(d.code()) + "]";
  text += '\n';
  text +=
      source_excerpt(source_of(d.place, sources), d.place.line, d.column, d.last_column, colour);
  // Related places follow as note headlines, each with its own excerpt, whatever the diagnostic's
  // own severity.
  for (const RelatedPlace& r : d.related) {
    text += headline(place_prefix(r.place, r.column, sources), Severity::note, colour);
    text += shown(r.message) + '\n';
    text +=
        source_excerpt(source_of(r.place, sources), r.place.line, r.column, r.last_column, colour);
  }
  // The after-stop note comes last, under its own note label.
  if (!note.empty()) {
    text += (colour ? std::string(severity_colour(Severity::note)) + "note:" + k_reset
                    : std::string("note:")) +
            " " + shown(note) + '\n';
  }
  return text;
}

std::size_t count_of(const Diagnostics& diagnostics, Severity severity) {
  std::size_t n = 0;
  for (const Diagnostic& d : diagnostics) {
    n += d.severity == severity ? 1 : 0;
  }
  return n;
}

std::string format_counts(const Diagnostics& diagnostics, bool colour,
                          const std::vector<OmittedFindings>& omitted) {
  // Index 0 counts errors, 1 warnings and 2 notes; omitted counts are added in, any other severity
  // going to notes. Two errors and one warning shown with three warnings omitted give "4 warnings
  // and 2 errors".
  std::uint64_t counts[3] = {count_of(diagnostics, Severity::error),
                             count_of(diagnostics, Severity::warning),
                             count_of(diagnostics, Severity::note)};
  for (const OmittedFindings& o : omitted) {
    counts[o.severity == Severity::error ? 0 : o.severity == Severity::warning ? 1 : 2] += o.count;
  }
  // Warnings come before errors, both printed even at zero; notes appear only when there are some.
  std::string text = plural(counts[1], "warning") + " and " + plural(counts[0], "error");
  if (counts[2] > 0) {
    text += " (" + plural(counts[2], "note") + ")";
  }
  return colour ? std::string(k_bold) + text + k_reset : text;
}

std::string format_omitted(const std::vector<OmittedFindings>& omitted, bool colour) {
  std::string text;
  for (const OmittedFindings& o : omitted) {
    // One line per omitted group, with the singular word when its count is one.
    const char* kind = o.severity == Severity::error     ? (o.count == 1 ? "error" : "errors")
                       : o.severity == Severity::warning ? (o.count == 1 ? "warning" : "warnings")
                                                         : (o.count == 1 ? "note" : "notes");
    std::string line = "\u2026 and " + std::to_string(o.count) + " more of " +
                       std::string(entry_of(o.finding).code) + " (" + kind + ", not shown)";
    text += (colour ? std::string(k_bold) + line + k_reset : line) + '\n';
  }
  return text;
}

nlohmann::json omitted_json(const std::vector<OmittedFindings>& omitted) {
  nlohmann::json list = nlohmann::json::array();
  for (const OmittedFindings& o : omitted) {
    list.push_back({{"code", std::string(entry_of(o.finding).code)},
                    {"severity", severity_name(o.severity)},
                    {"count", o.count}});
  }
  return list;
}

nlohmann::json diagnostics_json(const Diagnostics& diagnostics, const ShownSources& sources,
                                const std::function<std::string(const Diagnostic&)>& note) {
  nlohmann::json list = nlohmann::json::array();
  auto file_of = [&](const SourcePlace& place) {
    const std::string file = place_file(place, sources);
    return file.empty() ? nlohmann::json() : nlohmann::json(utf8_text(file));
  };
  // Missing file, line or column become JSON null rather than being left out, so every entry has
  // the same keys.
  for (const Diagnostic& d : diagnostics) {
    nlohmann::json related = nlohmann::json::array();
    for (const RelatedPlace& r : d.related) {
      related.push_back(
          {{"file", file_of(r.place)},
           {"line", r.place.line > 0 ? nlohmann::json(r.place.line) : nlohmann::json()},
           {"column", r.column > 0 ? nlohmann::json(r.column) : nlohmann::json()},
           {"range", range_json(r.place.line, r.column, r.last_column)},
           {"message", utf8_text(r.message)}});
    }
    nlohmann::json entry = {
        {"severity", severity_name(d.severity)},
        {"file", file_of(d.place)},
        {"line", d.place.line > 0 ? nlohmann::json(d.place.line) : nlohmann::json()},
        {"column", d.column > 0 ? nlohmann::json(d.column) : nlohmann::json()},
        {"code", d.code()},
        {"message", utf8_text(d.message)},
        {"range", range_json(d.place.line, d.column, d.last_column)},
        {"related", related},
        {"after_stop", d.after_stop}};
    // "note" is the only key added conditionally: for after-stop diagnostics, and only when a note
    // function was given.
    if (d.after_stop && note) {
      entry["note"] = utf8_text(note(d));
    }
    list.push_back(std::move(entry));
  }
  return list;
}

bool colour_wanted(const std::string& choice, const std::ostream& err) {
  if (choice == "auto") {
    // Only the tool's own standard error can be a terminal; a stream handed in never is.
    return &err == &std::cerr && standard_error_is_terminal();
  }
  // Only "always" forces colour; "never" gives none.
  return choice == "always";
}

}  // namespace scenario::tool
