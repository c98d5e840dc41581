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
  context.record_failure(detail, failure);
  // The reading got as far as the record being read.
  BuildTrace& trace = context.state.trace;
  if (trace.current.source == SourceKind::line_source) {
    trace.reached = ReadingReach{trace.current.line, 0};
  } else if (trace.current.source == SourceKind::train_source) {
    trace.reached.train_source = trace.current.line;
  }
}

/// The table's texts are Windows-1252, and the integrity codes are computed from them; the file
/// names keep the names as given.
void set_identity_texts(BuildState& state) {
  state.scenario_table[k_line_identity_slot].text = text_in_windows_1252(state.scenario_name);
  state.scenario_table[k_train_identity_slot].text = text_in_windows_1252(state.train_code);
}

}  // namespace

void memorizza_dati(BuildState& state, const Workspace& workspace) {
  ReaderContext context{state, workspace};
  try {
    set_identity_texts(state);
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

namespace scenario {

bool check_after_stop(BuildState& state, const Workspace& workspace, const CheckingRun& run) {
  ReaderContext context{state, workspace};
  context.checking = &run;
  try {
    set_identity_texts(state);
    read_line_source(context);
    // Without "[generale]" the line source gave nothing: the train source is checked all the same.
    state.build_error = 0;
    context.ensure_grid();
    read_train_source(context);
  } catch (const std::exception&) {
    // Only a failure outside every record gets here (the train source ending in its header
    // search): what was found until then stays.
  }
  return !context.positions_unchecked;
}

}  // namespace scenario
