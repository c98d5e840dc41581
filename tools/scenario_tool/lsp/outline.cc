/*
 * Builds two LSP answers from a checked scenario: the outline of a source and the completion list
 * of its record keywords. document_symbols walks the records the compile kept in the editor trace.
 * It keeps those of one source that symbol_kind maps to a kind, names them with symbol_name, and
 * files each one under the last bracketed section line above it. It then appends one namespace
 * symbol per section. keyword_completions turns each keyword list of a source kind into snippet
 * items, using the fields of the record shape that shape_of finds for each keyword.
 */
#include "scenario_tool/lsp/outline.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/windows_1252.h"
#include "readers/keyword_check.h"
#include "readers/record_shapes.h"

namespace scenario::tool::lsp {
namespace {

using json = nlohmann::json;

// LSP symbol kinds.
constexpr int k_namespace = 3;
constexpr int k_class = 5;
constexpr int k_constant = 14;
constexpr int k_string = 15;
constexpr int k_event = 24;
constexpr int k_operator = 25;

/// How the outline shows a record: its symbol kind, or 0 for a record it leaves out.
int symbol_kind(std::string_view record) {
  if (record == "stazione") {
    return k_class;
  }
  if (record == "segnale") {
    return k_event;
  }
  if (record == "cartello_indicatore") {
    return k_string;
  }
  if (record == "indicatori_vmax") {
    return k_constant;
  }
  // Every other record name gives 0, so document_symbols skips it; a "pendenza" record, for
  // example, never appears in the outline.
  return record == "rallentamento" ? k_operator : 0;
}

/// "stazione 9000 CASTELROSSO", "segnale 12000", "rallentamento 16000 (60 km/h)".
std::string symbol_name(std::string_view record, std::span<const FieldSpot> values) {
  std::string name(record);
  if (!values.empty()) {
    name += " " + std::to_string(values[0].value);
  }
  // For stations and indicator boards, the last value is the name text, held in Windows-1252 and
  // converted for the editor. For example, values 9000 and CASTELROSSO give "stazione 9000
  // CASTELROSSO".
  if ((record == "stazione" || record == "cartello_indicatore") && values.size() > 1) {
    name += " " + windows_1252_to_utf8(values.back().text);
  }
  // The second value is read as the speed, so values 16000 and 60 give "rallentamento 16000 (60
  // km/h)".
  if (record == "rallentamento" && values.size() > 1) {
    name += " (" + std::to_string(values[1].value) + " km/h)";
  }
  return name;
}

struct Section {
  std::int32_t line = 0;  // 1-based
  std::string name;
  json children = json::array();
};

/// The sections of a source: each line whose first field is in square brackets.
std::vector<Section> sections_of(const DocumentText& text) {
  std::vector<Section> sections;
  for (std::int32_t i = 0; i < text.line_count(); ++i) {
    const std::string_view line = text.line(i);
    const std::size_t first = line.find_first_not_of(" \t");
    // Blank lines and lines whose first non-blank character is not '[' are not sections. A '['
    // with no ']' after it is skipped below.
    if (first == std::string_view::npos || line[first] != '[') {
      continue;
    }
    const std::size_t close = line.find(']', first);
    if (close == std::string_view::npos) {
      continue;
    }
    // The stored line is 1-based to match record places, and the name keeps both brackets: "  [A]
    // x" gives "[A]".
    sections.push_back(Section{i + 1, std::string(line.substr(first, close - first + 1))});
  }
  return sections;
}

/// The snippet of a record: its keyword, then each value as a place to fill in; the clock's
/// three numbers are separated by blanks, as the writer writes them.
std::string snippet(std::string_view keyword, const RecordShape& shape) {
  std::string text(keyword);
  const bool blanks = shape.name == k_clock_record.name;
  for (std::size_t i = 0; i < shape.fields.size(); ++i) {
    // A shape with fields a and b gives "kw, ${1:a}, ${2:b}". For the clock, the first field still
    // follows ", ", but later fields are joined by a blank: "kw, ${1:h} ${2:m} ${3:s}".
    text += (blanks && i > 0) ? " " : ", ";
    text += "${" + std::to_string(i + 1) + ":" + std::string(shape.fields[i]) + "}";
  }
  return text;
}

/// The shape of the record a keyword as the writers write it starts.
const RecordShape* shape_of(std::string_view keyword) {
  static constexpr const RecordShape* k_shapes[] = {
      &k_length_record,         &k_progressive_record,  &k_background_record, &k_repetition_record,
      &k_gradient_record,       &k_curve_record,        &k_mountain_record,   &k_speed_board_record,
      &k_location_board_record, &k_braked_mass_record,  &k_car_count_record,  &k_speed_point_record,
      &k_adhesion_point_record, &k_clock_record,        &k_sand_record,       &k_signal_record,
      &k_slowdown_record,       &k_marker_point_record, &k_station_record};
  for (const RecordShape* shape : k_shapes) {
    // This is a substring match in the order of k_shapes. The first shape whose name occurs
    // anywhere in the keyword is returned, so the list order decides between shapes whose names
    // overlap.
    if (keyword.find(shape->name) != std::string_view::npos) {
      return shape;
    }
  }
  return nullptr;
}

}  // namespace

json document_symbols(const CheckedScenario& checked, SourceKind kind, PositionUnit unit) {
  const CheckedSource& source = checked.source(kind);
  std::vector<Section> sections = sections_of(source.text);
  json loose = json::array();  // records before the first section
  const RecordTrace& trace = checked.outcome.state.trace.editor_trace;
  for (std::size_t i = 0; i < trace.records.size(); ++i) {
    const RecordRead& r = trace.records[i];
    const int symbol = symbol_kind(r.name);
    // Records of the other source, and records with no outline kind, are skipped.
    if (r.place.source != kind || symbol == 0) {
      continue;
    }
    const auto values = trace.values_of(i);
    // range_of with first column 0 spans the whole record line. The selection range starts at the
    // record's keyword column and runs to the end of that field.
    const json whole = range_of(source.text, r.place.line, 0, 0, unit);
    json entry = {{"name", symbol_name(r.name, values)},
                  {"kind", symbol},
                  {"range", whole},
                  {"selectionRange", range_of(source.text, r.place.line, r.column, 0, unit)}};
    Section* in = nullptr;
    for (Section& section : sections) {
      in = section.line < r.place.line ? &section : in;
    }
    (in != nullptr ? in->children : loose).push_back(std::move(entry));
  }
  json symbols = std::move(loose);
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const std::int32_t last =
        s + 1 < sections.size() ? sections[s + 1].line - 1 : source.text.line_count();
    json range = range_of(source.text, sections[s].line, 0, 0, unit);
    range["end"] = range_of(source.text, last, 0, 0, unit)["end"];
    symbols.push_back({{"name", sections[s].name},
                       {"kind", k_namespace},
                       {"range", range},
                       {"selectionRange", range_of(source.text, sections[s].line, 0, 0, unit)},
                       {"children", std::move(sections[s].children)}});
  }
  return symbols;
}

json keyword_completions(SourceKind kind) {
  std::vector<std::span<const std::string_view>> lists;
  if (kind == SourceKind::line_source) {
    // Line sources offer both their general and their record keywords. Any other kind gets an
    // empty list.
    lists = {keywords_of(SourcePart::line_general), keywords_of(SourcePart::line_records)};
  } else if (kind == SourceKind::train_source) {
    lists = {keywords_of(SourcePart::train_records)};
  }
  // These are LSP's completion kind Keyword and its insert text format Snippet.
  constexpr int k_keyword = 14;
  constexpr int k_snippet = 2;
  json items = json::array();
  for (const auto& list : lists) {
    for (const std::string_view keyword : list) {
      const RecordShape* shape = shape_of(keyword);
      // Keywords with no matching record shape are left out of the completion list.
      if (shape == nullptr) {
        continue;
      }
      std::string fields;
      for (const std::string_view f : shape->fields) {
        // detail lists the plain field names, "a, b", the same names the snippet's placeholders
        // show.
        fields += (fields.empty() ? "" : ", ") + std::string(f);
      }
      items.push_back({{"label", keyword},
                       {"kind", k_keyword},
                       {"detail", fields},
                       {"insertTextFormat", k_snippet},
                       {"insertText", snippet(keyword, *shape)}});
    }
  }
  // isIncomplete false tells the client the list is whole, so it filters the list itself instead
  // of asking again as the user types.
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

}  // namespace scenario::tool::lsp
