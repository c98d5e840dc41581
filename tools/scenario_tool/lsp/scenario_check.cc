/*
 * Compiles a scenario's two sources as the editor holds them and turns the outcome into LSP data.
 * check_scenario checks that a line source is present and that the file names yield a scenario
 * identity. It converts both texts to Windows-1252 when they fit, then compiles with the records
 * kept; if a reason stops the compile, that reason is stored instead of an outcome.
 * published_diagnostics maps each finding to one source. Its ranges come from range_of, which
 * turns 1-based lines and character columns into 0-based LSP positions in the client's unit.
 * CheckedScenario::facts derives the model's facts on first use and caches them.
 */
#include "scenario_tool/lsp/scenario_check.h"

#include "compile/scenario_identity.h"
#include "compile/source_encoding.h"
#include "platform/windows_1252.h"
#include "scenario_tool/explain/reference_link.h"

namespace scenario::tool::lsp {
namespace {

using json = nlohmann::json;

json position(const DocumentText& text, std::int32_t index, std::int32_t column,
              PositionUnit unit) {
  // LSP lines count from 0, and the character is the column converted into the unit the client
  // asked for.
  return {{"line", index}, {"character", text.offset_of_column(index, column, unit)}};
}

/// The 1-based column after the field that starts at `column` of `line`: up to a comma or the
/// line's end, without the blanks before either. Columns count characters.
std::int32_t field_end(std::string_view line, std::int32_t column) {
  std::int32_t c = 1;
  std::int32_t end = column;
  // c counts characters from 1 while at steps over each character's UTF-8 bytes, so a multi-byte
  // character moves the column by one. In "segnale, 12000 , x", starting at column 10, the result
  // is 15 (the column after "12000"): the blank at 15 is passed over and the comma at 16 stops the
  // scan.
  for (std::size_t at = 0; at < line.size(); ++c) {
    const char byte = line[at];
    if (c >= column) {
      if (byte == ',') {
        break;
      }
      if (byte != ' ' && byte != '\t') {
        end = c + 1;
      }
    }
    at += utf8_length(static_cast<unsigned char>(byte));
  }
  // When no non-blank character stands at or after column before a comma, column itself is
  // returned.
  return end;
}

// LSP severities are 1 error, 2 warning and 3 information, so a note shows as information.
int lsp_severity(Severity severity) {
  switch (severity) {
    case Severity::error:
      return 1;
    case Severity::warning:
      return 2;
    case Severity::note:
      return 3;
  }
  // Reached only for a value outside the three enumerators; such a value is shown as an error.
  return 1;
}

std::string not_compiled_message(const SourcePair& pair) {
  if (!pair.line_found) {
    return "no line source " + pair.line.filename().string() +
           " in this folder: a train source is checked only with the line source of its "
           "scenario";
  }
  // An empty message means a line source is present. check_scenario still goes on to try the
  // scenario identity.
  return "";
}

}  // namespace

const ScenarioFacts* CheckedScenario::facts() const {
  // There are no facts without a compiled model or with fewer than two grid cells. Callers then
  // get null and leave out kilometres and item details.
  if (!outcome.compiled || outcome.state.track_grid.cells().size() < 2) {
    return nullptr;
  }
  if (!facts_) {
    // The facts are derived once and kept in the mutable shared pointer, so later calls return the
    // same object even though the method is const.
    facts_ = std::make_shared<ScenarioFacts>(
        derive_facts(outcome.state.track_grid, outcome.state.scenario_table, PlanAccess{}));
  }
  return facts_.get();
}

std::string editor_text_of_file(std::string_view bytes) {
  const std::string_view text = without_byte_order_mark(bytes);
  // Text that is valid UTF-8 is kept as it is; anything else is read as Windows-1252 and
  // converted.
  return is_utf8(text) ? std::string(text) : windows_1252_to_utf8(text);
}

json range_of(const DocumentText& text, std::int32_t line, std::int32_t first, std::int32_t last,
              PositionUnit unit) {
  if (line <= 0 || line > text.line_count()) {
    const json start = position(text, 0, 1, unit);
    return {{"start", start}, {"end", start}};
  }
  const std::int32_t index = line - 1;
  const std::string_view shown = text.line(index);
  std::int32_t from = first;
  // last is inclusive while LSP ends are exclusive, hence the +1. For example, columns 10 to 14
  // give an end at column 15.
  std::int32_t to = last > 0 ? last + 1 : 0;
  if (from <= 0) {
    // The whole record: from its first field to its last character that is not a blank.
    const std::size_t begin = shown.find_first_not_of(" \t");
    const std::size_t end = shown.find_last_not_of(" \t");
    from = begin == std::string_view::npos
               ? 1
               : text.column_of_offset(index, static_cast<std::int64_t>(begin), PositionUnit::utf8);
    to = end == std::string_view::npos
             ? from
             : text.column_of_offset(index, static_cast<std::int64_t>(end) + 1, PositionUnit::utf8);
  } else if (to <= from) {
    // With last 0, or last not past first, the range runs to the end of the field as field_end
    // finds it.
    to = field_end(shown, from);
  }
  return {{"start", position(text, index, from, unit)}, {"end", position(text, index, to, unit)}};
}

CheckedScenario check_scenario(const SourcePair& pair, CheckedSource line, CheckedSource train) {
  CheckedScenario checked;
  checked.pair = pair;
  checked.line = std::move(line);
  checked.train = std::move(train);
  checked.not_compiled = not_compiled_message(pair);
  CompileRequest request;
  try {
    const ScenarioIdentity identity =
        identity_of_sources(pair.line.string(), pair.train.string(), "", "");
    request.scenario_name = identity.name;
    request.train_code = identity.code;
  } catch (const IdentityError& error) {
    checked.not_compiled = error.what();
  }
  // Either reason returns here with a default outcome, so published_diagnostics shows only the
  // note.
  if (!checked.not_compiled.empty()) {
    return checked;
  }
  const std::string& line_text = checked.line.text.text();
  const std::string& train_text = checked.train.text.text();
  // Windows-1252 is used only when both sources fit it. A single character outside the code page
  // in either source keeps both sources in UTF-8, so the two are always compiled in one encoding.
  const bool fits = !first_character_without_windows_1252_code(line_text) &&
                    !first_character_without_windows_1252_code(train_text);
  // Both sources are read one way: converted here when the code page has every character.
  const std::string line_bytes = fits ? utf8_to_windows_1252(line_text) : line_text;
  const std::string train_bytes = fits ? utf8_to_windows_1252(train_text) : train_text;
  request.line = SourceInput{line_bytes, pair.line.filename().string()};
  request.train = SourceInput{train_bytes, pair.train.filename().string()};
  request.options.encoding = fits ? SourceEncoding::windows_1252 : SourceEncoding::utf8;
  // Keeps the records read in the trace that the outline, hover and definition code walk.
  request.options.keep_records = true;
  checked.outcome = compile_scenario(request);
  return checked;
}

json published_diagnostics(const CheckedScenario& checked, SourceKind kind, SourceKind home,
                           PositionUnit unit, const std::string& reference) {
  const CheckedSource& source = checked.source(kind);
  json list = json::array();
  // When the scenario was not compiled, only the home source gets the note at its first line. The
  // other source gets an empty list, which clears its earlier diagnostics in the client.
  if (!checked.not_compiled.empty()) {
    if (kind == home) {
      list.push_back({{"range", range_of(source.text, 1, 0, 0, unit)},
                      {"severity", 3},
                      {"source", "scenario_tool"},
                      {"message", checked.not_compiled}});
    }
    return {{"uri", source.uri}, {"diagnostics", std::move(list)}};
  }
  for (const Diagnostic& d : checked.outcome.diagnostics) {
    const SourceKind at =
        d.place.source == SourceKind::line_source || d.place.source == SourceKind::train_source
            ? d.place.source
            : home;
    // When no train source was found for the pair, findings placed in the train source are
    // dropped.
    if (at != kind || (kind == SourceKind::train_source && !checked.pair.train_found)) {
      continue;
    }
    const bool placed = d.place.source == kind;
    json diagnostic = {
        {"range", range_of(source.text, placed ? d.place.line : 0, d.column, d.last_column, unit)},
        {"severity", lsp_severity(d.severity)},
        {"code", d.code()},
        {"source", "scenario_tool"},
        {"message", d.message}};
    // codeDescription is added only when reference_link returns an address, so with no reference
    // the code carries no link.
    const std::string link = reference_link(reference, d.finding);
    if (!link.empty()) {
      diagnostic["codeDescription"] = {{"href", link}};
    }
    json related = json::array();
    for (const RelatedPlace& r : d.related) {
      // Related places outside both sources are dropped, and relatedInformation is set only when
      // some places remain.
      if (r.place.source != SourceKind::line_source && r.place.source != SourceKind::train_source) {
        continue;
      }
      const CheckedSource& other = checked.source(r.place.source);
      related.push_back(
          {{"location",
            {{"uri", other.uri},
             {"range", range_of(other.text, r.place.line, r.column, r.last_column, unit)}}},
           {"message", r.message}});
    }
    if (!related.empty()) {
      diagnostic["relatedInformation"] = std::move(related);
    }
    list.push_back(std::move(diagnostic));
  }
  return {{"uri", source.uri}, {"diagnostics", std::move(list)}};
}

}  // namespace scenario::tool::lsp
