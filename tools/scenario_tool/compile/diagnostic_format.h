#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "compile/compile_scenario.h"
#include "model/diagnostic.h"

namespace scenario::tool {

/// The sources a build's diagnostics may point into.
struct ShownSources {
  const ShownSource& line;
  const ShownSource& train;
};

/// The sources of a compile, as its diagnostics show them.
inline ShownSources shown_sources(const CompileOutcome& outcome) {
  return {outcome.line, outcome.train};
}

/// The file a diagnostic's place names, or "" when it is none of the author's files.
std::string place_file(const SourcePlace& place, const ShownSources& sources);

/// A diagnostic as compilers print it, for editors and CI to parse:
/// "file:line:column: warning: message [code]", then the source line and a caret under the
/// column (or under the record, when only the line is known). `colour` adds terminal colours.
std::string format_diagnostic(const Diagnostic& diagnostic, const ShownSources& sources,
                              bool colour);

/// The closing line: "2 warnings and 1 error" with what else the author must know.
std::string format_counts(const Diagnostics& diagnostics, bool colour);

/// Number of diagnostics of a severity.
std::size_t count_of(const Diagnostics& diagnostics, Severity severity);

/// The diagnostics as a JSON array of {severity, file, line, column, code, message}; a line or
/// column that is not known is null.
nlohmann::json diagnostics_json(const Diagnostics& diagnostics, const ShownSources& sources);

}  // namespace scenario::tool
