/*
 * Answers hover and go-to-definition from the records the compile kept in the editor trace.
 * record_at finds the record whose keyword or value field covers an editor position. hover_at
 * describes that record or field. It then describes the grid cells the record placed (up to
 * three), each with its kilometre, stored members and byte span in the grid file. For a record
 * that placed no cell but stands at a position, it describes the cell its stretch starts at
 * instead. definitions_at links a train record's position to the line-source gradient, curve and
 * nearest location board around it. Kilometres and item details come from CheckedScenario::facts
 * and are left out when that returns null.
 */
#include "scenario_tool/lsp/source_features.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "model/rounding.h"
#include "output/record_layout.h"
#include "platform/windows_1252.h"
#include "readback/describe.h"

namespace scenario::tool::lsp {
namespace {

using json = nlohmann::json;

/// The characters a field as read takes in its line.
std::int32_t field_width(const FieldSpot& field) {
  // The width is at least 1, so even a field whose last_column is before its column still covers
  // its first column.
  return std::max<std::int32_t>(1, field.last_column - field.column + 1);
}

bool covers(const FieldSpot& field, std::int32_t line, std::int32_t column) {
  // The field covers the half-open column span [column, column + width) on its own line only.
  return field.line == line && column >= field.column && column < field.column + field_width(field);
}

/// The keyword field of record `index`: the field read just before its first value.
const FieldSpot* keyword_of(const RecordTrace& trace, std::size_t index) {
  const RecordRead& r = trace.records[index];
  // first_field is a 1-based index into fields where the record's values begin. At 0, or past the
  // end, there is no field before them to read.
  if (r.first_field == 0 || r.first_field > trace.fields.size()) {
    return nullptr;
  }
  const FieldSpot& field = trace.fields[r.first_field - 1];
  // The field before the values counts as the keyword only when it starts at the record's own line
  // and column; otherwise there is none.
  return field.line == r.place.line && field.column == r.column ? &field : nullptr;
}

/// The position in metres a record stands at: its first value when that names a position.
std::optional<std::int64_t> position_of(const RecordTrace& trace, std::size_t index) {
  const RecordRead& r = trace.records[index];
  const auto values = trace.values_of(index);
  if (r.value_names.empty() || values.empty()) {
    return std::nullopt;
  }
  const std::string_view first = r.value_names[0];
  // Only these first-value names mark a position in metres. A record whose first value is named
  // "x" and reads 16000 stands at 16000.
  const bool place = first == "position" || first == "posizione" || first == "start" ||
                     first == "inizio" || first == "x";
  return place ? std::optional<std::int64_t>(values[0].value) : std::nullopt;
}

std::string with_thousands(std::int64_t value) {
  std::string digits = std::to_string(std::llabs(value));
  // Inserts a comma every three digits from the right: 1234567 becomes "1234,567", then
  // "1,234,567". The sign is put back afterwards.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return (value < 0 ? "-" : "") + digits;
}

/// "kind 1, value_a 43, ..." and the cell's bytes as the grid file holds them.
std::string stored_cell(const TrackCell& cell, std::int64_t index) {
  std::string members;
  std::string bytes;
  // For each member, put appends "name value" plus the member's bytes, lowest byte first. A
  // two-byte member holding 300 (0x012c) adds "2c 01".
  auto put = [&](const char* name, std::int64_t value, std::uint64_t raw, std::size_t width) {
    members += (members.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(value);
    for (std::size_t i = 0; i < width; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>((raw >> (8 * i)) & 0xFF));
      bytes += (bytes.empty() ? "" : " ") + std::string(hex);
    }
  };
// record_members.def expands TRACK_CELL_MEMBER once per cell member, so the members and their
// widths follow that file's list and order.
#define TRACK_CELL_MEMBER(name, type, offset, meaning)                                \
  put(#name, static_cast<std::int64_t>(cell.name),                                    \
      static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<type>>(cell.name)), \
      sizeof(type));
#include "output/record_members.def"
#undef TRACK_CELL_MEMBER
  // Cells follow one another in the grid file, k_cell_bytes each. Cell index therefore starts at
  // index × k_cell_bytes and ends one byte before the next cell.
  const std::int64_t offset = index * static_cast<std::int64_t>(k_cell_bytes);
  const std::int64_t last = offset + static_cast<std::int64_t>(k_cell_bytes) - 1;
  return "stored: " + members + "  \nbytes " + with_thousands(offset) + " to " +
         with_thousands(last) + " of the grid file: `" + bytes + "`";
}

std::string km_of(const ScenarioFacts* facts, std::int64_t position) {
  if (facts == nullptr) {
    return "";
  }
  const auto chainage = facts->chainage.at(position);
  // Gives no kilometre text without facts, or when the chainage has no value at that position.
  return chainage ? ", km " + km_text(*chainage) : "";
}

/// What cell `index` is and holds, in a few lines of Markdown.
std::string cell_text(const CheckedScenario& checked, std::int64_t index) {
  const TrackGrid& grid = checked.outcome.state.track_grid;
  // An index outside the grid gets a one-line note instead of the cell's contents.
  if (index < 0 || static_cast<std::size_t>(index) >= grid.cells().size()) {
    return "cell " + std::to_string(index) + ", outside the grid (cells 0 to " +
           std::to_string(grid.cells().size() - 1) + ")";
  }
  const ScenarioFacts* facts = checked.facts();
  const TrackCell& cell = grid.at(index);
  std::string text = "**cell " + std::to_string(index) + "**";
  // When the facts know an item at this cell, it is described at the position it was placed from.
  // Otherwise the cell's own 50-metre span is shown: cell 240 appears as metres 12,000 to 12,050.
  if (const ItemFact* item = facts != nullptr ? facts->item_at(index) : nullptr) {
    // A point item stands for the position it was placed from, not the cell's own metres.
    text += ": " + std::string(item->kind_name) + " at " + with_thousands(item->position_m) + " m" +
            km_of(facts, item->position_m);
    std::string values;
    for (const auto& [name, value] : item->values) {
      values += (values.empty() ? "" : ", ") + name + " " + std::to_string(value);
    }
    if (!values.empty()) {
      text += " (" + values + ")";
    }
  } else {
    text += " (metres " + with_thousands(index * 50) + " to " + with_thousands(index * 50 + 50) +
            km_of(facts, index * 50) + ")";
  }
  // The two blanks before the newline make a Markdown line break.
  return text + "  \n" + stored_cell(cell, index);
}

/// The stretch member a record sets from its position on, for the records that set one.
std::optional<std::string> stretch_member(std::string_view record) {
  if (record == "pendenza") {
    return "gradient (per mille + 100)";
  }
  if (record == "velocita") {
    return "speed_limit (km/h / 5)";
  }
  if (record == "aderenza") {
    return "adhesion";
  }
  return std::nullopt;
}

json location_of(const CheckedScenario& checked, const RecordTrace& trace, std::size_t index,
                 PositionUnit unit) {
  const RecordRead& r = trace.records[index];
  const CheckedSource& source = checked.source(r.place.source);
  const FieldSpot* keyword = keyword_of(trace, index);
  // The range covers the record's keyword. With no keyword, last is 0 and range_of runs the range
  // to the end of the field at the record's column.
  const std::int32_t last = keyword != nullptr ? r.column + field_width(*keyword) - 1 : 0;
  return {{"uri", source.uri},
          {"range", range_of(source.text, r.place.line, r.column, last, unit)}};
}

}  // namespace

std::optional<RecordSpot> record_at(const RecordTrace& trace, SourceKind kind, std::int32_t line,
                                    std::int32_t column) {
  // The first record in trace order that covers the place wins. Within a record, the keyword is
  // checked before the values.
  for (std::size_t i = 0; i < trace.records.size(); ++i) {
    const RecordRead& r = trace.records[i];
    if (r.place.source != kind) {
      continue;
    }
    const FieldSpot* keyword = keyword_of(trace, i);
    if (keyword != nullptr && covers(*keyword, line, column)) {
      return RecordSpot{i, std::nullopt};
    }
    const auto values = trace.values_of(i);
    for (std::size_t v = 0; v < values.size(); ++v) {
      if (covers(values[v], line, column)) {
        return RecordSpot{i, v};
      }
    }
  }
  return std::nullopt;
}

json hover_at(const CheckedScenario& checked, SourceKind kind, std::int32_t line,
              std::int32_t column, PositionUnit unit) {
  const RecordTrace& trace = checked.outcome.state.trace.editor_trace;
  const auto spot = record_at(trace, kind, line, column);
  if (!spot) {
    return nullptr;
  }
  const RecordRead& r = trace.records[spot->record];
  const auto values = trace.values_of(spot->record);
  std::string text = "**" + std::string(r.name) + "**";
  const FieldSpot* field = nullptr;
  if (spot->value) {
    field = &values[*spot->value];
    text += " · " + std::string(r.value_names[*spot->value]) + " = ";
    // A field made only of digits, signs and points is shown as the whole number read. Any other
    // text is shown quoted, converted from Windows-1252.
    const bool number =
        !field->text.empty() && field->text.find_first_not_of("+-.0123456789") == std::string::npos;
    text += number ? std::to_string(field->value) : "\"" + windows_1252_to_utf8(field->text) + "\"";
    if (field->had_fraction) {
      text += " (written " + field->text + ", read as a whole number)";
    }
  } else {
    // On the keyword, every value name is listed with its text. Names beyond the values actually
    // read are listed alone.
    std::string names;
    for (std::size_t v = 0; v < r.value_names.size(); ++v) {
      names += (v == 0 ? "" : ", ") + std::string(r.value_names[v]) +
               (v < values.size() ? " " + windows_1252_to_utf8(values[v].text) : "");
    }
    text += ": " + names;
  }
  text += "\n\n";
  const TrackGrid& grid = checked.outcome.state.track_grid;
  const auto& origins = checked.outcome.state.trace.cell_origin;
  int shown = 0;
  for (std::size_t cell = 0; cell < origins.size() && cell < grid.cells().size(); ++cell) {
    // Every cell traced back to this record's place is counted, but only the first three are
    // described. The full count feeds the "more cells" line below.
    if (origins[cell] == r.place && shown++ < 3) {
      text += cell_text(checked, static_cast<std::int64_t>(cell)) + "\n\n";
    }
  }
  const auto position = position_of(trace, spot->record);
  // A record that placed no cell but stands at a position is described by the cell its position
  // falls in. The stretch member it sets there is named too, when stretch_member knows one.
  if (shown == 0 && position) {
    const std::int64_t cell = stretch_cell(*position);
    if (const auto member = stretch_member(r.name)) {
      text += "from cell " + std::to_string(cell) + " on, stored as " + *member + "\n\n";
    }
    text += cell_text(checked, cell) + "\n\n";
  } else if (shown > 3) {
    text += "and " + std::to_string(shown - 3) + " more cells placed by this record\n\n";
  }
  json range = nullptr;
  // Only a value hover carries a range (the field's columns). A keyword hover has none, so the
  // client chooses its own range.
  if (field != nullptr) {
    range = range_of(checked.source(kind).text, field->line, field->column,
                     field->column + field_width(*field) - 1, unit);
  }
  json hover = {{"contents", {{"kind", "markdown"}, {"value", text}}}};
  if (!range.is_null()) {
    hover["range"] = std::move(range);
  }
  return hover;
}

json definitions_at(const CheckedScenario& checked, SourceKind kind, std::int32_t line,
                    std::int32_t column, PositionUnit unit) {
  const RecordTrace& trace = checked.outcome.state.trace.editor_trace;
  const auto spot = record_at(trace, kind, line, column);
  // Definitions are given only in the train source, and only for a record whose first value is a
  // position.
  if (kind != SourceKind::train_source || !spot) {
    return nullptr;
  }
  const auto position = position_of(trace, spot->record);
  if (!position) {
    return nullptr;
  }
  std::optional<std::size_t> gradient, curve, board;
  std::int64_t board_distance = 0;
  for (std::size_t i = 0; i < trace.records.size(); ++i) {
    const RecordRead& r = trace.records[i];
    const auto values = trace.values_of(i);
    if (r.place.source != SourceKind::line_source || values.empty()) {
      continue;
    }
    const std::int64_t at = values[0].value;
    // Later records in trace order overwrite earlier ones, so the gradient kept is the last one in
    // the trace that starts at or before the position.
    if (r.name == "pendenza" && at <= *position) {
      gradient = i;
    } else if (r.name == "curva" && values.size() >= 2 && at <= *position &&
               *position <= at + values[1].value) {
      curve = i;
    } else if (r.name == "cartello_indicatore" &&
               (!board || std::llabs(at - *position) < board_distance)) {
      board = i;
      board_distance = std::llabs(at - *position);
    }
  }
  json locations = json::array();
  for (const auto& found : {gradient, curve, board}) {
    if (found) {
      locations.push_back(location_of(checked, trace, *found, unit));
    }
  }
  // An empty list becomes null, which is the answer for no definition.
  return locations.empty() ? json(nullptr) : locations;
}

}  // namespace scenario::tool::lsp
