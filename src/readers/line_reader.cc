#include <cstdint>
#include <string>

#include "readers/keyword_check.h"
#include "readers/line_source.h"
#include "readers/reader_context.h"

namespace scenario {

namespace {

/// Searches for the general section's header. The end test comes first, so a header that is the
/// file's last field is not accepted (code 102).
bool find_general_section(LineSource& source) {
  for (;;) {
    source.read_keyword();
    if (source.reader.at_end()) {
      return false;
    }
    if (contains_ignore_case(source.state.current_field, "[generale]")) {
      return true;
    }
  }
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
    check_unknown_keyword(source.context, line_record_keywords());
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
    // At most two fields with a minus sign in a row are passed over.
    for (int skipped = 0; skipped < 2 && contains_exact(source.state.current_field, "-");
         ++skipped) {
      source.read_keyword();
      if (reader.at_end()) {
        return LineStep::end_of_line;
      }
    }
    const LineStep step = apply_records(source);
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
  LineSource source(context, path, files.read_file(path));
  if (!find_general_section(source)) {
    stop_reading(source, 102);
    return LinePhaseEnd::stop;
  }
  if (read_general_section(source) == LineStep::stop) {
    return LinePhaseEnd::stop;
  }
  start_geometry(source);
  const LineStep step = read_geometry(source);
  context.log_record(source.reader);  // the file's last record
  if (step == LineStep::stop) {
    return LinePhaseEnd::stop;
  }
  end_line_source(source);
  return LinePhaseEnd::go_on;
}

}  // namespace scenario
