#include "readers/source_reader.h"

#include <exception>

#include "model/file_names.h"
#include "platform/windows_1252.h"
#include "readers/reader_context.h"

namespace scenario {

std::string ReaderContext::line_source_path() const {
  return workspace.path_of(line_source_name(state.scenario_name)).string();
}

std::string ReaderContext::train_source_path() const {
  return workspace.path_of(train_source_name(state.scenario_name, state.train_code)).string();
}

namespace {

/// The failure path: every file is already closed (sources are read whole), so delete the
/// sources that still exist and record code 25; `build_error_position` keeps its value.
void take_failure_path(ReaderContext& context, const std::string& detail,
                       const ReadFailure* failure = nullptr) {
  FileSystem& files = context.workspace.files;
  for (const std::string& path : {context.line_source_path(), context.train_source_path()}) {
    try {
      if (files.is_regular_file(path)) {
        files.remove_file(path);
      }
    } catch (const std::exception&) {
      // Already failing: a source that cannot be deleted stays where it is.
    }
  }
  record_error(context.state, 25);
  context.state.trace.failure_detail = detail;
  // A field that could not be read is the place to look, rather than its record's keyword.
  if (failure != nullptr) {
    context.state.trace.error_place.line = failure->line();
    context.state.trace.error_column = failure->column();
    context.state.trace.error_last_column = failure->last_column();
  }
}

}  // namespace

void memorizza_dati(BuildState& state, const Workspace& workspace) {
  ReaderContext context{state, workspace};
  try {
    // The table's texts are Windows-1252, and the integrity codes are computed from them; the
    // file names keep the names as given.
    state.scenario_table[k_line_identity_slot].text = text_in_windows_1252(state.scenario_name);
    state.scenario_table[k_train_identity_slot].text = text_in_windows_1252(state.train_code);
    if (read_line_source(context) == LinePhaseEnd::go_on) {
      read_train_source(context);
    }
  } catch (const ReadFailure& failure) {
    take_failure_path(context, failure.what(), &failure);
  } catch (const std::exception& failure) {
    take_failure_path(context, failure.what());
  }
}

}  // namespace scenario
