#pragma once

#include <optional>
#include <string>

#include "model/build_state.h"
#include "model/diagnostic.h"

namespace scenario {

/// The names findings show for the two sources.
struct SourceNames {
  std::string line_file;
  std::string train_file;
};

/// Where a diagnostic points: the author's file and the line of the record (0 = unknown).
struct ErrorPlace {
  std::string file;  // the author's file, or "automatic marker pass"; empty when unknown
  std::int32_t line = 0;
};

/// The place of the record being read when the code was set.
ErrorPlace error_place(const BuildState& state, const SourceNames& sources);

/// What occupies the cell that an item was refused on (codes 6, 7, 16 to 21): "cell 4280 already
/// holds a signal from line 151 of X". Nothing for other codes or when the cell cannot be found.
std::optional<std::string> occupied_cell_note(const BuildState& state, const SourceNames& sources);

/// The one-line diagnostic of a build error code: "FILE:LINE: error 16: signal on an occupied
/// cell at 17230 m; cell 346 already holds a signal from line 120 of FILE".
std::string build_error_message(const BuildState& state, const SourceNames& sources);

/// The same without its place and number: "signal on an occupied cell at 17230 m; ...".
std::string build_error_text(const BuildState& state, const SourceNames& sources);

/// The build error code as a diagnostic at the record that set it, with the code "E16".
Diagnostic build_error_diagnostic(const BuildState& state, const SourceNames& sources);

/// The stamping guard's failure (`stamp_error` 1250 or 1251) at the record whose item holds
/// cell 1, with what to do about it.
Diagnostic stamp_diagnostic(const BuildState& state, std::int32_t stamp_error);

}  // namespace scenario
