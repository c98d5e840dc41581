#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "model/rounding.h"
#include "readers/keyword_check.h"
#include "readers/line_source.h"
#include "readers/progressive_ordina.h"

namespace scenario {

namespace {

constexpr std::int32_t k_longest_line = 1'000'000;

bool has_all(std::string_view field, std::string_view a, std::string_view b) {
  return contains_exact(field, a) && contains_exact(field, b);
}

bool has_all_any_case(std::string_view field, std::string_view a, std::string_view b) {
  return contains_ignore_case(field, a) && contains_ignore_case(field, b);
}

/// The line length sizes the grid (about 7000 metres beyond the line's end) and the plan; a
/// second length record starts both afresh.
LineStep read_length(LineSource& source) {
  BuildState& state = source.state;
  source.context.begin_record(source.reader, k_length_record);
  const std::int32_t length = source.reader.read_long();
  state.scenario_table[k_general_slot].num_2 = length;
  if (length > k_longest_line) {
    stop_reading(source, 1);
    source.context.error_at(source.reader, 0);
    state.trace.error_detail = "lunghezza percorso: length " + std::to_string(length) +
                               " m is above the longest line, 1,000,000 m";
    return LineStep::stop;
  }
  if (length < 0) {
    source.context.warn(source.reader, 0, Finding::negative_length,
                        "lunghezza percorso: length " + std::to_string(length) +
                            " m is negative; a line length is at least 0");
  }
  // The grid and the plan reach 7000 m beyond the line's end: a line whose end lies further
  // than that before metre 0 leaves neither.
  if (std::int64_t{length} + 7000 < 0) {
    const FieldSpot& spot = *source.reader.record_field(0);
    throw ReadFailure(spot.line, spot.column, spot.last_column,
                      "lunghezza percorso: length " + std::to_string(length) +
                          " m leaves no grid and no plan: they end 7000 m after the line's end, "
                          "which would lie before metre 0");
  }
  create_grid(state, grid_upper_index(length));
  if (state.with_profile != 0) {
    state.line_profile.create(std::int64_t{length} + 7000);
  }
  return LineStep::next;
}

/// The entries are checked against the 50-metre raster only once the train source is read
/// (code 2): the first entry off the raster is remembered so that the code can name it.
void read_progressive(LineSource& source, int slot) {
  ScenarioEntry& entry = source.state.scenario_table[static_cast<std::size_t>(slot)];
  source.context.begin_record(source.reader, k_progressive_record);
  entry.num_1 = source.reader.read_long();
  entry.num_2 = source.reader.read_long();
  entry.num_3 = source.reader.read_long();
  BuildTrace& trace = source.state.trace;
  const bool first_off = !is_multiple_of(entry.num_1, 50);
  if ((first_off || !is_multiple_of(entry.num_2, 50)) && trace.off_raster_place.line == 0) {
    const FieldSpot& spot = *source.reader.record_field(first_off ? 0 : 1);
    trace.off_raster_place = SourcePlace{SourceKind::line_source, spot.line};
    trace.off_raster_column = spot.column;
    trace.off_raster_last_column = spot.last_column;
    const char* name = slot == 81 ? "tre" : slot == 82 ? "due" : "uno";
    trace.off_raster_detail = std::string("progressiva chilometrica ") + name + ": " +
                              (first_off ? "first number " : "second number ") +
                              std::to_string(first_off ? entry.num_1 : entry.num_2) +
                              " is not a multiple of 50 (checked once both sources are read)";
  }
}

/// A keyword whose letter case counts, written in another case, is not recognised: say so.
bool check_letter_case(LineSource& source, std::string_view a, std::string_view b,
                       std::string_view keyword) {
  const std::string& field = source.state.current_field;
  if (has_all(field, a, b) || !has_all_any_case(field, a, b)) {
    return false;
  }
  source.context.warn_at_keyword(Finding::keyword_case,
                                 quoted_text(field) +
                                     " is not recognised: this keyword counts letter case and "
                                     "must be written in lower case (\"" +
                                     std::string(keyword) + "\"); its values are passed over");
  quiet_rest_of_line(source.context);
  return true;
}

/// The case-sensitive general records, for the letter-case check.
bool any_letter_case_slip(LineSource& source) {
  return check_letter_case(source, "progressiva", "tre", "progressiva chilometrica tre") ||
         check_letter_case(source, "progressiva", "due", "progressiva chilometrica due") ||
         check_letter_case(source, "progressiva", "uno", "progressiva chilometrica uno") ||
         check_letter_case(source, "sfondo", "uno", "sfondo uno") ||
         check_letter_case(source, "sfondo", "due", "sfondo due") ||
         check_letter_case(source, "sfondo", "tre", "sfondo tre") ||
         check_letter_case(source, "ripetizione", "segnali", "ripetizione segnali 4 codici");
}

/// Signal repetition: its stretch must lie on the 50-metre raster; the number of codes comes from
/// the keyword ("ripetizione segnali 4 codici"), and no stretch means no codes.
LineStep read_signal_repetition(LineSource& source) {
  ScenarioEntry& entry = source.state.scenario_table[k_train_identity_slot];
  source.context.begin_record(source.reader, k_repetition_record);
  entry.num_1 = source.reader.read_long();
  entry.num_2 = source.reader.read_long();
  BuildTrace& trace = source.state.trace;
  if (!is_multiple_of(entry.num_1, 50)) {
    stop_reading(source, 3);
    source.context.error_at(source.reader, 0);
    trace.error_detail =
        "ripetizione segnali: start " + std::to_string(entry.num_1) + " m is not a multiple of 50";
    return LineStep::stop;
  }
  if (!is_multiple_of(entry.num_2, 50)) {
    stop_reading(source, 4);
    source.context.error_at(source.reader, 1);
    trace.error_detail =
        "ripetizione segnali: end " + std::to_string(entry.num_2) + " m is not a multiple of 50";
    return LineStep::stop;
  }
  const std::string& field = source.state.current_field;
  if (contains_exact(field, "4")) {
    entry.num_3 = 4;
  } else if (contains_exact(field, "9")) {
    entry.num_3 = 9;
  } else {
    stop_reading(source, 5);
    trace.error_detail = "ripetizione segnali: keyword " + quoted_text(field) +
                         " holds neither 4 nor 9, the number of codes (write \"ripetizione "
                         "segnali 4 codici\" or \"... 9 codici\")";
    return LineStep::stop;
  }
  if (entry.num_2 == 0) {
    entry.num_3 = 0;
  }
  return LineStep::next;
}

/// The field that closes the section: not a dash field, and bracketed ("[curve]").
bool closes_section(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  const std::string_view trimmed =
      first == std::string_view::npos ? std::string_view{} : field.substr(first);
  return !trimmed.starts_with('-') && contains_exact(trimmed, "[") && contains_exact(trimmed, "]");
}

/// Tries every general record on the keyword field, in a fixed order; the tests are not
/// exclusive. Only the length is recognised whatever its letter case.
LineStep apply_general_records(LineSource& source) {
  BuildState& state = source.state;
  const std::string& field = state.current_field;
  ScenarioEntry& backgrounds = state.scenario_table[k_line_identity_slot];
  const bool known = has_all_any_case(field, "lunghezza", "percorso") ||
                     has_all(field, "progressiva", "tre") || has_all(field, "progressiva", "due") ||
                     has_all(field, "progressiva", "uno") || has_all(field, "sfondo", "uno") ||
                     has_all(field, "sfondo", "due") || has_all(field, "sfondo", "tre") ||
                     has_all(field, "ripetizione", "segnali");
  if (!known && !any_letter_case_slip(source) && !closes_section(field)) {
    const std::string_view kind = check_unknown_keyword(source.context, SourcePart::line_general);
    std::vector<std::string_view>& kinds = source.context.misplaced_kinds;
    if (!kind.empty() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
      kinds.push_back(kind);
    }
  }
  if (has_all_any_case(field, "lunghezza", "percorso")) {
    if (read_length(source) == LineStep::stop) {
      return LineStep::stop;
    }
  }
  // "tre" fills slot 81, "due" 82, "uno" 83; progressive_ordina puts them in order afterwards.
  if (has_all(field, "progressiva", "tre")) {
    read_progressive(source, 81);
  }
  if (has_all(field, "progressiva", "due")) {
    read_progressive(source, 82);
  }
  if (has_all(field, "progressiva", "uno")) {
    read_progressive(source, 83);
  }
  // The second and third backgrounds cross over: "due" goes to num_3, "tre" to num_2.
  if (has_all(field, "sfondo", "uno")) {
    source.context.begin_record(source.reader, k_background_record);
    backgrounds.num_1 = source.reader.read_long();
  }
  if (has_all(field, "sfondo", "due")) {
    source.context.begin_record(source.reader, k_background_record);
    backgrounds.num_3 = source.reader.read_long();
  }
  if (has_all(field, "sfondo", "tre")) {
    source.context.begin_record(source.reader, k_background_record);
    backgrounds.num_2 = source.reader.read_long();
  }
  if (has_all(field, "ripetizione", "segnali")) {
    return read_signal_repetition(source);
  }
  return LineStep::next;
}

}  // namespace

LineStep read_general_section(LineSource& source) {
  FieldReader& reader = source.reader;
  const SourcePlace header = source.state.trace.current;
  const std::int32_t header_column = source.state.trace.current_column;
  const std::int32_t header_last_column = source.state.trace.current_last_column;
  Diagnostics& diagnostics = source.state.trace.diagnostics;
  const std::size_t findings_before = diagnostics.size();
  // A section never closed swallows every later record: one finding says so, in place of an
  // unknown keyword for each record it swallowed (they all follow from it).
  auto unclosed = [&]() {
    const auto swallowed = [](const Diagnostic& d) {
      return d.finding == Finding::unknown_keyword;
    };
    const auto section_findings =
        diagnostics.begin() + static_cast<std::ptrdiff_t>(findings_before);
    const auto first = std::find_if(section_findings, diagnostics.end(), swallowed);
    std::string message =
        "the general section opened by \"[generale]\" is never closed by a field in square "
        "brackets (such as \"[curve]\"): every later record was read as a general record and "
        "ignored";
    std::vector<RelatedPlace> related;
    if (first != diagnostics.end()) {
      const std::int32_t first_line = first->place.line;
      related.push_back(RelatedPlace{first->place, first->column, first->last_column,
                                     "the first field it swallowed"});
      const auto kept = std::remove_if(section_findings, diagnostics.end(), swallowed);
      const auto count = std::distance(kept, diagnostics.end());
      diagnostics.erase(kept, diagnostics.end());
      message += " (" + std::to_string(count) + (count == 1 ? " field" : " fields") +
                 " not known to it, from line " + std::to_string(first_line) + " on";
      // Say what the section swallowed: records of the line's later part belong after it.
      const std::vector<std::string_view>& kinds = source.context.misplaced_kinds;
      for (std::size_t i = 0; i < kinds.size() && i < 3; ++i) {
        message += i == 0 ? ", among them " : ", ";
        message += kinds[i];
      }
      message += kinds.empty() ? ")" : ", which belong after the section)";
    }
    Diagnostic d{Severity::warning, header, header_column, Finding::general_section_unclosed,
                 std::move(message)};
    d.last_column = header_last_column;
    d.related = std::move(related);
    diagnostics.push_back(std::move(d));
    if (const CheckingRun* checking = source.context.checking) {
      // New when the build's reading stopped inside the section, before its end.
      source.context.keep_after_stop(diagnostics.size() - 1,
                                     checking->reached.line_source != ReadingReach::k_read_whole);
    }
    return LineStep::next;
  };
  for (;;) {
    if (reader.at_end()) {
      return unclosed();
    }
    source.read_keyword();
    if (reader.at_end()) {
      return unclosed();  // the file's last field is not examined
    }
    const LineStep step = source.context.one_record<LineStep>(reader, LineStep::next, [&source] {
      // Up to ten fields with a minus sign in a row are passed over, with no end test
      // between them: a run that reaches the end of the file reads past it (failure path).
      for (int skipped = 0; skipped < 10; ++skipped) {
        if (contains_exact(source.state.current_field, "-")) {
          source.read_keyword();
        }
      }
      return apply_general_records(source);
    });
    if (step == LineStep::stop) {
      return LineStep::stop;
    }
    if (closes_section(source.state.current_field)) {
      return LineStep::next;
    }
  }
}

void start_geometry(LineSource& source) {
  BuildState& state = source.state;
  ReaderContext& context = source.context;
  progressive_ordina(state.scenario_table);
  state.mountains = MountainRecord{};
  context.next_board_slot = k_first_board_slot;
  context.gradient_cell = 0;
  context.profile_metre = 2;
  if (state.with_profile != 0) {
    // The plan starts at the origin with a first step of one metre along +y.
    state.line_profile.set_starting_points();
  }
}

}  // namespace scenario
