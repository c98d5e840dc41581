#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "compile/compile_scenario.h"
#include "model/diagnostic.h"
#include "model/finding_caps.h"

namespace scenario::tool {

/// The sources a build's diagnostics may point into.
struct ShownSources {
  const ShownSource& line;
  const ShownSource& train;
  const ShownSource* card = nullptr;  // the driver's documents, when they were read
  const ShownSource* order = nullptr;
  const ShownSource* notes = nullptr;
};

/// The sources of a compile, as its diagnostics show them.
inline ShownSources shown_sources(const CompileOutcome& outcome) {
  return {outcome.line, outcome.train, &outcome.card, &outcome.order, &outcome.notes};
}

/// "note", "warning" or "error".
const char* severity_name(Severity severity);

/// The file a diagnostic's place names, or "" when it is none of the author's files.
std::string place_file(const SourcePlace& place, const ShownSources& sources);

/// A diagnostic as compilers print it, for editors and CI to parse:
/// "file:line:column: warning: message [code]", then the source line (a window of about 100
/// characters around the field, "…" where it is cut) with "^~~~" under the field's range; then
/// each related place the same way as a "note:", and `note` (a finding made after the reading
/// stopped says so) on a line of its own. `colour` adds terminal colours.
std::string format_diagnostic(const Diagnostic& diagnostic, const ShownSources& sources,
                              bool colour, std::string_view note = {});

/// Whether --colour `choice` (auto, always, never) colours diagnostics written to `err`.
bool colour_wanted(const std::string& choice, const std::ostream& err);

/// The closing line: "2 warnings and 1 error" with what else the author must know.
std::string format_counts(const Diagnostics& diagnostics, bool colour,
                          const std::vector<OmittedFindings>& omitted = {});

/// The lines that stand for findings left out: "… and 998,000 more of decimal-number (warnings)".
std::string format_omitted(const std::vector<OmittedFindings>& omitted, bool colour);

/// The findings left out, for --json: [{code, severity, count}].
nlohmann::json omitted_json(const std::vector<OmittedFindings>& omitted);

/// Number of diagnostics of a severity.
std::size_t count_of(const Diagnostics& diagnostics, Severity severity);

/// The diagnostics as a JSON array of {severity, file, line, column, code, message, range,
/// related, after_stop}: `range` is {line, column, last_column}, `related` a list of {file, line,
/// column, range, message}, and a finding made after the reading stopped has `note` (from
/// `note`); what is not known is null.
nlohmann::json diagnostics_json(const Diagnostics& diagnostics, const ShownSources& sources,
                                const std::function<std::string(const Diagnostic&)>& note = {});

}  // namespace scenario::tool
