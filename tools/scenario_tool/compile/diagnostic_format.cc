#include "scenario_tool/compile/diagnostic_format.h"

#include "platform/windows_1252.h"
#include "readback/display_text.h"

namespace scenario::tool {
namespace {

constexpr const char* k_bold = "\x1b[1m";
constexpr const char* k_reset = "\x1b[0m";
constexpr const char* k_green = "\x1b[1;32m";

const char* severity_name(Severity severity) {
  switch (severity) {
    case Severity::note:
      return "note";
    case Severity::warning:
      return "warning";
    case Severity::error:
      return "error";
  }
  return "error";
}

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

const ShownSource* source_of(const SourcePlace& place, const ShownSources& sources) {
  switch (place.source) {
    case SourceKind::line_source:
      return &sources.line;
    case SourceKind::train_source:
      return &sources.train;
    default:
      return nullptr;
  }
}

/// The blanks under `line` up to `column` (tabs kept, so the caret lines up), by characters.
std::string caret_indent(const std::string& line, std::int32_t column) {
  std::string indent;
  std::size_t i = 0;
  for (std::int32_t c = 1; c < column && i < line.size(); ++c) {
    const auto ch = next_utf8_char(std::string_view(line).substr(i));
    indent.push_back(line[i] == '\t' ? '\t' : ' ');
    i += ch ? ch->length : 1;
  }
  return indent;
}

/// The column of the record's first field, for a finding that only knows its line.
std::int32_t first_field_column(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? 1 : static_cast<std::int32_t>(first + 1);
}

std::string plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string place_file(const SourcePlace& place, const ShownSources& sources) {
  const ShownSource* source = source_of(place, sources);
  return source == nullptr ? "" : source->name();
}

std::string format_diagnostic(const Diagnostic& d, const ShownSources& sources, bool colour) {
  const ShownSource* source = source_of(d.place, sources);
  std::string prefix;
  if (source != nullptr) {
    prefix = shown(source->name());
    if (d.place.line > 0) {
      prefix += ":" + std::to_string(d.place.line);
      if (d.column > 0) {
        prefix += ":" + std::to_string(d.column);
      }
    }
  } else {
    prefix = d.place.source == SourceKind::marker_pass ? "automatic marker pass"
             : d.place.source == SourceKind::stamping  ? "stamping"
                                                       : "scenario_tool";
  }
  std::string text;
  text += colour ? std::string(k_bold) + prefix + ":" + k_reset : prefix + ":";
  text += " ";
  text += colour
              ? std::string(severity_colour(d.severity)) + severity_name(d.severity) + ":" + k_reset
              : std::string(severity_name(d.severity)) + ":";
  text += " ";
  // Messages and source lines quote the author's text: shown escaped, so a terminal obeys
  // nothing in them.
  text += colour ? std::string(k_bold) + shown(d.message) + k_reset : shown(d.message);
  text += " [" + std::string(d.code()) + "]";
  text += '\n';
  if (source != nullptr && d.place.line > 0 && d.place.line <= source->line_count()) {
    const std::string line(source->line(d.place.line));
    const std::int32_t column = d.column > 0 ? d.column : first_field_column(line);
    text += shown(line) + '\n';
    text += caret_indent(line, column);
    text += colour ? std::string(k_green) + "^" + k_reset : "^";
    text += '\n';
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

std::string format_counts(const Diagnostics& diagnostics, bool colour) {
  const std::size_t errors = count_of(diagnostics, Severity::error);
  const std::size_t warnings = count_of(diagnostics, Severity::warning);
  const std::size_t notes = count_of(diagnostics, Severity::note);
  std::string text = plural(warnings, "warning") + " and " + plural(errors, "error");
  if (notes > 0) {
    text += " (" + plural(notes, "note") + ")";
  }
  return colour ? std::string(k_bold) + text + k_reset : text;
}

nlohmann::json diagnostics_json(const Diagnostics& diagnostics, const ShownSources& sources) {
  nlohmann::json list = nlohmann::json::array();
  for (const Diagnostic& d : diagnostics) {
    const std::string file = place_file(d.place, sources);
    list.push_back({{"severity", severity_name(d.severity)},
                    {"file", file.empty() ? nlohmann::json() : nlohmann::json(file)},
                    {"line", d.place.line > 0 ? nlohmann::json(d.place.line) : nlohmann::json()},
                    {"column", d.column > 0 ? nlohmann::json(d.column) : nlohmann::json()},
                    {"code", d.code()},
                    {"message", d.message}});
  }
  return list;
}

}  // namespace scenario::tool
