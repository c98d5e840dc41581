/*
 * Checks the built scenario as a whole and places each finding at the value in the record log it
 * concerns. `scenario_findings` builds one `ScenarioCheck` over the build's record log, the
 * general slot's `num_2` as line length and the chainage, then runs the checks in a fixed order,
 * each appending to the same findings vector. The list-start and slowdown checks run only when
 * `build_error` is 0. `add_scenario_findings` then drops each `decimal_number` finding at the same
 * place and column as a new `metres_with_point` finding, and appends the new findings after the
 * ones already there.
 */
#include "compile/scenario_checks.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "compile/scenario_check_context.h"
#include "model/rounding.h"
#include "platform/windows_1252.h"

namespace scenario {
namespace {

std::string text(std::int64_t value) {
  return std::to_string(value);
}

/// A grouped number as written: 55000 as "55.000".
std::string grouped_text(std::int64_t value) {
  // The sign is printed once and the magnitude is split into thousands and remainder: -55000 gives
  // "-55.000", and 55 gives "0.055".
  const std::int64_t magnitude = value < 0 ? -value : value;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%s%lld.%03lld", value < 0 ? "-" : "",
                static_cast<long long>(magnitude / 1000), static_cast<long long>(magnitude % 1000));
  return buffer;
}

/// The keyword authors know each record by.
const char* keyword_of(RecordKind kind) {
  switch (kind) {
    case RecordKind::length:
      return "lunghezza percorso";
    case RecordKind::progressive:
      return "progressiva chilometrica";
    case RecordKind::repetition:
      return "ripetizione segnali";
    case RecordKind::gradient:
      return "pendenza";
    case RecordKind::curve:
      return "curva";
    case RecordKind::mountain:
      return "montagna";
    case RecordKind::speed_board:
      return "indicatori_vmax";
    case RecordKind::location_board:
      return "cartello_indicatore";
    case RecordKind::speed_point:
      return "velocita";
    case RecordKind::adhesion_point:
      return "aderenza";
    case RecordKind::signal:
      return "segnale";
    case RecordKind::slowdown:
      return "rallentamento";
    case RecordKind::marker_point:
      return "abbattimento";
    case RecordKind::station:
      return "stazione";
    default:
      return "record";
  }
}

/// The values of each record that are positions or lengths in metres, with their names.
struct MetreField {
  std::size_t index;
  const char* name;
};
// Only the listed value indices are checked for a point; a kind not listed yields none, so
// `check_metres_with_point` never looks at its records.
std::vector<MetreField> metre_fields(RecordKind kind) {
  switch (kind) {
    case RecordKind::length:
      return {{0, "length"}};
    case RecordKind::progressive:
      return {{0, "first number"}, {1, "second number"}};
    case RecordKind::repetition:
      return {{0, "start"}, {1, "end"}};
    case RecordKind::curve:
      return {{0, "start"}, {1, "length"}};
    case RecordKind::mountain:
      return {{0, "inizio"}, {1, "fine"}};
    case RecordKind::slowdown:
      return {{0, "x"}, {2, "l"}};
    case RecordKind::station:
      return {{0, "position"}, {2, "length"}};
    case RecordKind::gradient:
    case RecordKind::speed_board:
    case RecordKind::location_board:
    case RecordKind::speed_point:
    case RecordKind::adhesion_point:
    case RecordKind::signal:
    case RecordKind::marker_point:
      return {{0, "position"}};
    default:
      return {};
  }
}

/// "55.000" read as 55 m, where 55000 m was likely meant; "55.0" read as 55 m.
void check_metres_with_point(ScenarioCheck& check) {
  for (const LoggedRecord& record : check.log.records()) {
    for (const MetreField& field : metre_fields(record.kind)) {
      const LoggedValue* v = check.log.value(record, field.index);
      // Missing values and values written without a point are skipped.
      if (v == nullptr ||
          (v->form != NumberForm::point_grouped && v->form != NumberForm::point_whole)) {
        continue;
      }
      const std::string read_as = text(v->value);
      std::string message = std::string(keyword_of(record.kind)) + ": " + field.name;
      // For a grouped form, `grouped` holds the number read across the point: "55.000" has value
      // 55 and grouped 55000, and the message suggests writing 55000.
      if (v->form == NumberForm::point_grouped) {
        const std::int64_t meant = v->grouped;
        message += " \"" + grouped_text(meant) + "\" is read as " + read_as + " m; if " +
                   text(meant) + " m was meant, write " + text(meant) +
                   " (a point is no thousands separator)";
      } else {
        // The value is widened to 64 bits before the multiplication by 1000, so a large 32-bit
        // value cannot overflow the kilometre suggestion.
        message += " written with a point is read as " + read_as +
                   " m; positions and lengths are whole metres: write " + read_as + ", or " +
                   text(std::int64_t{v->value} * 1000) + " if " + read_as +
                   " kilometres were meant";
      }
      check.add(Finding::metres_with_point, record, field.index, message);
    }
  }
}

/// Signals, boards, stations, marker points and stretch records beyond the line's end L. In the
/// run-off up to the grid's end they are built, but the line has ended.
void check_beyond_line_end(ScenarioCheck& check) {
  // With cells of 50 m, this is the metre just past the grid's last cell: an upper index of 400
  // gives 20050 m.
  const std::int64_t grid_end = (grid_upper_index(check.line_length) + 1) * 50;
  for (const LoggedRecord& record : check.log.records()) {
    // Only kinds placed at a position in value 0 are checked; other kinds are skipped.
    switch (record.kind) {
      case RecordKind::signal:
      case RecordKind::speed_board:
      case RecordKind::location_board:
      case RecordKind::station:
      case RecordKind::marker_point:
      case RecordKind::gradient:
      case RecordKind::curve:
      case RecordKind::mountain:
      case RecordKind::speed_point:
      case RecordKind::adhesion_point:
        break;
      default:
        continue;
    }
    // A record with no values, or with no author source, has no value to point at.
    if (record.value_count == 0 || record.place.source == SourceKind::none) {
      continue;
    }
    const std::int64_t position = check.value(record, 0);
    // A position exactly at the line length still counts as on the line.
    if (position <= check.line_length) {
      continue;
    }
    check.add(Finding::beyond_line_end, record, 0,
              std::string(keyword_of(record.kind)) + " at " + text(position) +
                  " m lies beyond the line's end at " + text(check.line_length) +
                  " m (lunghezza percorso): it is built in the run-off, which the grid keeps up " +
                  "to " + text(grid_end) + " m, but the line has ended there");
  }
}

/// The first speed limit and the first adhesion value should stand at 0: the cells before them
/// get 0 km/h and adhesion 0.
void check_list_start(ScenarioCheck& check, RecordKind kind, const char* what,
                      const char* start_value) {
  const std::vector<const LoggedRecord*> records = check.records_of(kind);
  if (records.empty()) {
    // With no record of the kind, the finding is told only when the train source gave any record
    // at all. An empty or unread train source therefore stays silent.
    bool any_train_record = false;
    for (const LoggedRecord& r : check.log.records()) {
      any_train_record = any_train_record || r.place.source == SourceKind::train_source;
    }
    if (any_train_record) {
      Diagnostic d = make_finding(Finding::list_start, SourcePlace{SourceKind::train_source, 0}, 0,
                                  std::string("the train source has no ") + keyword_of(kind) +
                                      " record: every cell gets " + start_value +
                                      "; start the list with a record at 0");
      check.findings.push_back(std::move(d));
    }
    return;
  }
  const LoggedRecord& first = *records.front();
  const std::int64_t position = check.value(first, 0);
  // Cell 0 means the first record already covers the line's start, so nothing is told. If
  // `stretch_cell` gives 3, the message names cells 0 to 2, which are 0 to 149 m.
  const std::int64_t cell = stretch_cell(position);
  if (cell <= 0) {
    return;
  }
  check.add(Finding::list_start, first, 0,
            std::string(keyword_of(kind)) + ": the first " + what + " stands at " + text(position) +
                " m, not at 0: cells 0 to " + text(cell - 1) + " (0 to " + text(cell * 50 - 1) +
                " m) get " + start_value + "; start the list with a record at 0");
}

}  // namespace

std::vector<const LoggedRecord*> ScenarioCheck::records_of(RecordKind kind) const {
  std::vector<const LoggedRecord*> out;
  for (const LoggedRecord& r : log.records()) {
    if (r.kind == kind) {
      out.push_back(&r);
    }
  }
  return out;
}

// A missing value reads as 0, so checks comparing positions treat it as position 0.
std::int32_t ScenarioCheck::value(const LoggedRecord& record, std::size_t index) const {
  const LoggedValue* v = log.value(record, index);
  return v == nullptr ? 0 : v->value;
}

Diagnostic& ScenarioCheck::add(Finding finding, const LoggedRecord& record, std::size_t index,
                               std::string message) {
  // The finding starts at the record's keyword column. When the value exists, it moves to the
  // value's own line and range, which may differ from the keyword's line.
  Diagnostic d = make_finding(finding, record.place, record.column, std::move(message));
  if (const LoggedValue* v = log.value(record, index)) {
    d.place.line = v->line;
    d.column = v->column;
    d.last_column = v->last_column;
  }
  findings.push_back(std::move(d));
  // The reference points into `findings` and is valid only until the next element is pushed.
  return findings.back();
}

RelatedPlace ScenarioCheck::related(const LoggedRecord& record, std::size_t index,
                                    std::string message) const {
  // Without the value, `last_column` stays 0, and `complete_ranges` later gives the place its
  // range.
  RelatedPlace r{record.place, record.column, 0, std::move(message)};
  if (const LoggedValue* v = log.value(record, index)) {
    r.place.line = v->line;
    r.column = v->column;
    r.last_column = v->last_column;
  }
  return r;
}

std::string ScenarioCheck::station_name(int slot) const {
  // `slot` is used as an index without a bound check, so callers must pass a slot inside
  // `scenario_table`.
  return windows_1252_to_utf8(state.scenario_table[static_cast<std::size_t>(slot)].text);
}

// Hours are not wrapped at 24: 50580 gives "14:03:00", 90000 gives "25:00:00", and -30 gives
// "-0:00:30".
std::string clock_text(std::int64_t seconds) {
  const std::int64_t s = seconds < 0 ? -seconds : seconds;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld:%02lld", seconds < 0 ? "-" : "",
                static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
                static_cast<long long>(s % 60));
  return buffer;
}

Diagnostics scenario_findings(const BuildState& state) {
  Diagnostics findings;
  // The line length is taken from the general slot's `num_2`, and every check shares this one
  // context.
  ScenarioCheck check{state, state.trace.records, state.scenario_table[k_general_slot].num_2,
                      chainage_of(state.scenario_table), findings};
  // Each check appends to `findings` in turn, so findings keep this order of checks.
  check_metres_with_point(check);
  check_beyond_line_end(check);
  check_times(check);
  check_location_boards(check);
  // These read the whole model: only a build that read both sources to their end has it.
  if (state.build_error == 0) {
    check_list_start(check, RecordKind::speed_point, "speed limit", "a speed limit of 0 km/h");
    check_list_start(check, RecordKind::adhesion_point, "adhesion value", "an adhesion of 0");
    check_slowdowns(check);
  }
  return findings;
}

void add_scenario_findings(Diagnostics& diagnostics, const BuildState& state) {
  Diagnostics found = scenario_findings(state);
  // A value written with a point would otherwise be told twice: once as a generic decimal number
  // and once as a metre field with a point. The specific finding wins when place and column match.
  std::erase_if(diagnostics, [&](const Diagnostic& d) {
    return d.finding == Finding::decimal_number &&
           std::any_of(found.begin(), found.end(), [&](const Diagnostic& f) {
             return f.finding == Finding::metres_with_point && f.place == d.place &&
                    f.column == d.column;
           });
  });
  // The new findings go after the existing ones, so the earlier stages' order is kept.
  diagnostics.insert(diagnostics.end(), found.begin(), found.end());
}

}  // namespace scenario
