/*
 * Runs one compile over a build state: it clears what an earlier compile left, reads both sources,
 * adds the automatic markers, checks cell 1, stamps, and then hands the finished model to a target
 * for the binary files. Every return goes through one closure, so the error code, its position and
 * the diagnostic order reach the caller however the build ended. The second overload only binds
 * the target to writing into an output workspace.
 */
#include "driver/compile_step.h"

#include "driver/build_diagnostics.h"

#include "model/marker_pass.h"
#include "model/stamping.h"
#include "output/binary_files.h"
#include "readers/source_reader.h"

namespace scenario {

CompileResult memorizza_percorso(BuildState& state, const Workspace& sources,
                                 const BinaryFilesTarget& target, std::int32_t j,
                                 OnBuildError on_error) {
  state.with_profile = j;
  state.build_error = 0;
  reset_table(state.scenario_table);
  // One build per state: nothing of an earlier compile may survive into this one.
  state.track_grid.clear();
  state.line_profile.clear();
  state.slowdowns.clear();
  // Read before the trace is replaced and put back after it, so the request outlives the reset.
  const bool keep_records = state.trace.editor_trace.keep;  // the caller's choice, not a result
  state.trace = BuildTrace{};
  state.trace.editor_trace.keep = keep_records;

  memorizza_dati(state, sources);

  CompileResult result;
  // Copies the error code at the moment of return, so it includes anything the marker pass or
  // cell-1 check set.
  auto finish = [&]() -> CompileResult& {
    result.build_error = state.build_error;
    result.build_error_position = state.build_error_position;
    order_diagnostics(state);
    return result;
  };
  // Without a grid there is nothing to mark, stamp or write.
  if (!state.track_grid.exists()) {
    result.grid_missing = true;
    return finish();
  }
  automatic_markers(state);
  check_cell_one(state);
  // A stamp failure ends the build even under write_anyway.
  result.stamp_error = stamp_scenario(state);
  if (result.stamp_error != 0) {
    return finish();
  }
  // A reader or marker code blocks the files only under stop; write_anyway falls through to the
  // target.
  if (state.build_error != 0 && on_error == OnBuildError::stop) {
    return finish();
  }
  result.written = target(state);
  return finish();
}

CompileResult memorizza_percorso(BuildState& state, const Workspace& sources,
                                 const Workspace& output, std::int32_t j, OnBuildError on_error) {
  return memorizza_percorso(
      state, sources,
      [&output](const BuildState& built) { return write_binary_files(built, output); }, j,
      on_error);
}

}  // namespace scenario
