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

/// The record whose item holds `cell`, as a related place of a finding about the cell: "cell 300
/// already holds this record's slowdown start". Nothing when the cell is free or its item's
/// record is not known.
std::optional<RelatedPlace> cell_holder(const BuildState& state, std::int64_t cell);

/// The other records a build error code concerns: the one that holds the refused cell, the
/// train record whose position replaced a line source's code 15, and what the reader named.
std::vector<RelatedPlace> build_error_related(const BuildState& state);

/// The one-line diagnostic of a build error code: "FILE:LINE: error 16: signal on an occupied
/// cell at 17230 m; cell 346 already holds a signal".
std::string build_error_message(const BuildState& state, const SourceNames& sources);

/// The same without its place and number: "signal on an occupied cell at 17230 m; ...".
std::string build_error_text(const BuildState& state);

/// The build error code as a diagnostic at the field behind it, with the code "E16" and the
/// other records it concerns.
Diagnostic build_error_diagnostic(const BuildState& state);

/// The line source's code 15, when a code of the train source replaced it in the build's record
/// (the build keeps one code): told at its own record all the same.
std::optional<Diagnostic> replaced_line_error(const BuildState& state);

/// The stamping guard's failure (`stamp_error` 1250 or 1251) at the record whose item holds
/// cell 1, with what to do about it.
Diagnostic stamp_diagnostic(const BuildState& state, std::int32_t stamp_error);

}  // namespace scenario
