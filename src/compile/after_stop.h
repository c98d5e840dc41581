#pragma once

#include <string>
#include <string_view>

#include "model/build_state.h"
#include "model/diagnostic.h"

namespace scenario {

/// What the checking run after a stopped build found.
struct AfterStop {
  Diagnostics diagnostics;        // beyond the build's reach, in file order, each `after_stop`
  bool positions_checked = true;  // false when no length was read and a stand-in grid was used
  std::vector<OmittedFindings> omitted;  // findings past the reader's bounds, counted
};

/// When the build's reading stopped before the end of a source, reads both sources (their
/// Windows-1252 texts) again on a fresh state to their ends: a code that would stop the reading is
/// told as a finding and its record passed over, and every finding beyond where the build's
/// reading got is kept. Nothing when the build read both sources to their ends.
AfterStop check_after_build(const BuildState& built, std::string_view line_text,
                            std::string_view train_text);

/// Where the build's reading stopped, for findings to say: "line 9 of FILE" ("FILE:9" when
/// `as_place`), "the end of FILE" (a line source read to its end without reaching the train
/// source), or, when the line reading ended at a code and the train reading at a later record,
/// both, or the one in `prefer`'s source. Empty when both sources were read to their ends.
std::string reading_stop(const ReadingReach& reached, const std::string& line_file,
                         const std::string& train_file, SourceKind prefer = SourceKind::none,
                         bool as_place = false);

/// The note of a finding made after the build stopped: "not built: the reading stopped at
/// FILE:LINE", with the stop in the finding's own source when the reading got into it, and that
/// positions were not checked when no line length was read. Empty for other findings.
std::string after_stop_note(const Diagnostic& diagnostic, const ReadingReach& reached,
                            const std::string& line_file, const std::string& train_file,
                            bool positions_checked);

}  // namespace scenario
