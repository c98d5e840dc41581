#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/build_state.h"
#include "platform/workspace.h"

namespace scenario {

/// What a build does after a reader or marker error code.
enum class OnBuildError : std::uint8_t {
  stop,         // write no binary file (earlier ones stay)
  write_anyway  // write whatever the model holds, as long as a grid exists
};

struct CompileResult {
  std::int32_t build_error = 0;
  std::int32_t build_error_position = 0;
  std::int32_t stamp_error = 0;  // 0, 1250 or 1251
  bool grid_missing = false;     // the reader stopped before the line length
  std::vector<std::string> written;
};

/// What the compile step does with the binary files once the model is complete: writes them
/// somewhere and returns their names, or leaves them to the caller (returns none).
using BinaryFilesTarget = std::function<std::vector<std::string>(const BuildState&)>;

/// The compile step: sets `with_profile` to `j`, clears the error code, resets the 87 slots, reads
/// both sources from `sources` (deleting them), adds the automatic markers, stamps, and hands the
/// complete model to `target` for the binary files, unless the build stopped before them.
CompileResult memorizza_percorso(BuildState& state, const Workspace& sources,
                                 const BinaryFilesTarget& target, std::int32_t j,
                                 OnBuildError on_error = OnBuildError::stop);

/// The compile step writing the binary files into `output`. Throws FileError when a binary file
/// cannot be written.
CompileResult memorizza_percorso(BuildState& state, const Workspace& sources,
                                 const Workspace& output, std::int32_t j,
                                 OnBuildError on_error = OnBuildError::stop);

/// The compile step with sources and binary files in the same folder, as the program runs it.
inline CompileResult memorizza_percorso(BuildState& state, const Workspace& workspace,
                                        std::int32_t j,
                                        OnBuildError on_error = OnBuildError::stop) {
  return memorizza_percorso(state, workspace, workspace, j, on_error);
}

}  // namespace scenario
