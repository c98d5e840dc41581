#include <cstdint>
#include <optional>
#include <string>

#include "readers/keyword_check.h"
#include "readers/line_source.h"
#include "readers/reader_context.h"

namespace scenario {

namespace {

/// Searches for the general section's header. The end test comes first, so a header that is the
/// file's last field is not accepted (code 102, told at the file's first field).
bool find_general_section(LineSource& source) {
  BuildTrace& trace = source.state.trace;
  std::optional<EarlierRecord> first;
  for (;;) {
    source.read_keyword();
    if (!first) {
      first = EarlierRecord{0, trace.current, trace.current_column, trace.current_last_column};
    }
    if (source.reader.at_end()) {
      trace.current = first->place;
      trace.current_column = first->column;
      trace.current_last_column = first->last_column;
      return false;
    }
    if (contains_ignore_case(source.state.current_field, "[generale]")) {
      return true;
    }
  }
}

/// The line length sizes the grid and the plan: a general section without it leaves nothing to
/// build, told at the field that ends the section.
void require_length(LineSource& source) {
  if (source.state.track_grid.exists()) {
    return;
  }
  const BuildTrace& trace = source.state.trace;
  throw ReadFailure(trace.current.line, trace.current_column, trace.current_last_column,
                    "lunghezza percorso: the general section ends here without a line length; "
                    "the length sizes the grid and the plan, so nothing can be built (write "
                    "\"lunghezza percorso, L\" after \"[generale]\")");
}

/// Applies every record whose keyword the field contains, in a fixed order; the tests are not
/// exclusive.
LineStep apply_records(LineSource& source) {
  const std::string& field = source.state.current_field;
  const bool known =
      contains_ignore_case(field, "pendenza") || contains_ignore_case(field, "curva") ||
      contains_ignore_case(field, "montagna") || contains_ignore_case(field, "indicatori_v") ||
      (contains_ignore_case(field, "indicat") && contains_ignore_case(field, "cartello"));
  if (!known) {
    check_unknown_keyword(source.context, SourcePart::line_records);
  } else if (contains_ignore_case(field, "curva") && source.state.with_profile == 0) {
    quiet_rest_of_line(source.context);  // without a plan, a curve's values are passed over
  }
  LineStep step = LineStep::next;
  if (contains_ignore_case(field, "pendenza")) {
    step = read_gradient(source);
  }
  if (step == LineStep::next && contains_ignore_case(field, "curva") &&
      source.state.with_profile != 0) {
    step = read_curve(source);
  }
  if (step == LineStep::next && contains_ignore_case(field, "montagna")) {
    step = read_mountain(source);
  }
  if (step == LineStep::next && contains_ignore_case(field, "indicatori_v")) {
    step = read_speed_board(source);
  }
  // The board text replaces the keyword field, so this test must stay the last one.
  if (step == LineStep::next && contains_ignore_case(field, "indicat") &&
      contains_ignore_case(field, "cartello")) {
    step = read_location_board(source);
  }
  return step;
}

/// The geometry and lineside records, up to the end of the file or an exit. A field read in
/// keyword position after which the file is exhausted is not examined.
LineStep read_geometry(LineSource& source) {
  FieldReader& reader = source.reader;
  for (;;) {
    if (reader.at_end()) {
      return LineStep::end_of_line;
    }
    source.read_keyword();
    if (reader.at_end()) {
      return LineStep::end_of_line;
    }
    const LineStep step =
        source.context.one_record<LineStep>(reader, LineStep::next, [&source, &reader] {
          // At most two fields with a minus sign in a row are passed over.
          for (int skipped = 0; skipped < 2 && contains_exact(source.state.current_field, "-");
               ++skipped) {
            source.read_keyword();
            if (reader.at_end()) {
              return LineStep::end_of_line;
            }
          }
          return apply_records(source);
        });
    if (step != LineStep::next) {
      return step;
    }
  }
}

}  // namespace

LineStep stop_reading(LineSource& source, std::int32_t code) {
  source.context.workspace.files.remove_file(source.path);
  record_error(source.state, code);
  return LineStep::stop;
}

LinePhaseEnd read_line_source(ReaderContext& context) {
  FileSystem& files = context.workspace.files;
  const std::string path = context.line_source_path();
  if (!files.is_regular_file(path)) {
    record_error(context.state, 101);
    return LinePhaseEnd::stop;
  }
  context.state.trace.current = SourcePlace{SourceKind::line_source, 1};
  context.state.trace.current_column = 1;
  context.state.trace.current_last_column = 1;
  LineSource source(context, path, files.read_file(path));
  BuildTrace& trace = context.state.trace;
  if (!find_general_section(source)) {
    trace.reached.line_source = ReadingReach::k_read_whole;
    stop_reading(source, 102);
    trace.error_detail =
        "no field \"[generale]\" in the line source: the general section, with the line length, "
        "must come first, so nothing of the line source was read";
    return LinePhaseEnd::stop;
  }
  if (read_general_section(source) == LineStep::stop) {
    trace.reached.line_source = trace.current.line;
    return LinePhaseEnd::stop;
  }
  const auto next = [] { return LineStep::next; };
  context.one_record<LineStep>(source.reader, LineStep::next, [&source, &next] {
    require_length(source);
    return next();
  });
  if (context.checking != nullptr) {
    context.ensure_grid();
  }
  context.one_record<LineStep>(source.reader, LineStep::next, [&source, &next] {
    start_geometry(source);
    return next();
  });
  const LineStep step = read_geometry(source);
  context.log_record(source.reader);  // the file's last record
  // The reading ends at the end of the file, or at a record that set a code.
  trace.reached.line_source = context.state.build_error == 0 && step != LineStep::stop
                                  ? ReadingReach::k_read_whole
                                  : trace.current.line;
  if (step == LineStep::stop) {
    return LinePhaseEnd::stop;
  }
  end_line_source(source);
  return LinePhaseEnd::go_on;
}

}  // namespace scenario
