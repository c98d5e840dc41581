/*
 * Turns a finished compile into its report, either one JSON object or text on two streams. Both
 * paths read the same CompileReport: the outcome's diagnostics, the files written, and any failure
 * around the build. The text path first prints every diagnostic on the error stream. It then
 * prints one line on what became of the binary files, the omitted-finding lines, and a closing
 * count line that can say where the reading stopped. The JSON path always gives the diagnostics
 * and counts, and adds the build-result keys only when something compiled.
 */
#include "scenario_tool/compile/compile_output.h"

#include "compile/after_stop.h"
#include "compile/build_findings.h"
#include "model/error_codes.h"
#include "model/stamping.h"
#include "readback/display_text.h"
#include "scenario_tool/compile/diagnostic_format.h"

namespace scenario::tool {
namespace {

// Puts ", " between names, so {"a", "b"} gives "a, b" and an empty vector gives "".
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    out += (out.empty() ? "" : ", ") + n;
  }
  return out;
}

/// Where the reading stopped, when a code stopped it before the end of a source, and what was
/// found beyond it.
std::string stopped_note(const CompileOutcome& outcome) {
  // A note needs a compile that ended on a build error code; the empty string adds nothing to the
  // count line it is appended to.
  if (!outcome.compiled || outcome.result.build_error == 0) {
    return "";
  }
  const std::string stop =
      reading_stop(outcome.state.trace.reached, outcome.line.name(), outcome.train.name());
  if (stop.empty()) {
    return "";
  }
  // With one finding past the stop this yields "; the reading stopped at X: 1 finding after it was
  // checked but not built"; with none it says nothing was found after it.
  const std::size_t after = outcome.count_after_stop();
  std::string note = "; the reading stopped at " + stop;
  note += after == 0 ? std::string(": nothing was found after it")
                     : ": " + std::to_string(after) + (after == 1 ? " finding" : " findings") +
                           " after it " + (after == 1 ? "was" : "were") + " checked but not built";
  return shown(note);
}

/// What became of the binary files, for a build that did not succeed or was not written.
std::string unwritten_reason(const CompileReport& report) {
  const CompileOutcome& outcome = report.outcome;
  // The checks run in a fixed order and the first that holds gives the reason; the last message is
  // reached only when none of the causes above applies.
  if (!outcome.compiled) {
    return "nothing compiled: no binary file written";
  }
  if (outcome.result.stamp_error != 0 || !report.failure.empty()) {
    return "no binary file written";
  }
  if (outcome.result.grid_missing) {
    return "no grid exists (the reader stopped before the line length): no binary file written";
  }
  if (outcome.werror_failed()) {
    return "--werror turns the warnings into a failure: no binary file written";
  }
  return "no binary file written (--keep-going writes them anyway)";
}

}  // namespace

nlohmann::json compile_json(const CompileReport& report) {
  const CompileOutcome& outcome = report.outcome;
  const CompileResult& result = outcome.result;
  // Names carry the bytes the author gave: read as UTF-8, or as Windows-1252 when they are not.
  nlohmann::json written = nlohmann::json::array();
  for (const std::string& file : report.written) {
    written.push_back(utf8_text(file));
  }
  // Keys present in every report; "out" is null for a check, since nothing was meant to be written
  // there.
  nlohmann::json json = {
      {"written", written},
      {"out", report.check_only ? nlohmann::json() : nlohmann::json(utf8_text(report.out_dir))},
      {"scenario", utf8_text(outcome.scenario_name)},
      {"train_code", utf8_text(outcome.train_code)},
      {"compiled", outcome.compiled},
      {"succeeded", report.succeeded()},
      {"werror_failed", outcome.werror_failed()},
      {"diagnostics",
       diagnostics_json(outcome.diagnostics, shown_sources(outcome),
                        [&outcome](const Diagnostic& d) { return outcome.after_stop_note(d); })},
      {"omitted", omitted_json(outcome.caps.omitted())},
      {"counts",
       {{"errors", outcome.count(Severity::error)},
        {"warnings", outcome.count(Severity::warning)},
        {"notes", outcome.count(Severity::note)}}}};
  // Only a failure around the build sets exit_status here; without one the key is absent.
  if (!report.failure.empty()) {
    json["error"] = utf8_text(report.failure);
    json["error_kind"] = "failure";
    json["exit_status"] = 1;
  }
  // An uncompiled outcome has no build result, so its object ends with the common keys.
  if (!outcome.compiled) {
    return json;
  }
  const std::int32_t code = result.build_error;
  json["build_error"] = code;
  // The position is null both for a clean build and for an error code that carries no position.
  json["position"] = code != 0 && error_has_position(code)
                         ? nlohmann::json(result.build_error_position)
                         : nlohmann::json();
  json["stamp_error"] = result.stamp_error;
  json["grid_missing"] = result.grid_missing;
  // Meaning, place and message exist only for a nonzero code; source and line become null when the
  // place cannot be found in an author's file.
  if (code != 0) {
    const SourceNames names{outcome.line.name(), outcome.train.name()};
    const ErrorPlace place = error_place(outcome.state, names);
    json["meaning"] = error_meaning(code);
    json["has_position"] = error_has_position(code);
    json["source"] = place.file.empty() ? nlohmann::json() : nlohmann::json(utf8_text(place.file));
    json["line"] = place.line > 0 ? nlohmann::json(place.line) : nlohmann::json();
    json["message"] = utf8_text(build_error_message(outcome.state, names));
  }
  // The stamping message is looked up by the stamp code in decimal text, and only when that code
  // is nonzero.
  if (result.stamp_error != 0) {
    json["stamp_message"] = errore_message(std::to_string(result.stamp_error));
  }
  return json;
}

void print_compile_report(const CompileReport& report, std::ostream& out, std::ostream& err) {
  const CompileOutcome& outcome = report.outcome;
  // Every diagnostic goes to `err` before any summary, each with its after-stop note when it has
  // one.
  for (const Diagnostic& d : outcome.diagnostics) {
    err << format_diagnostic(d, shown_sources(outcome), report.colour, outcome.after_stop_note(d));
  }
  // A check writes nothing. Success goes to `out` with the names a build would write. A failing
  // check mentions --keep-going only when the outcome could still be written, and adds nothing
  // otherwise.
  if (report.check_only) {
    if (report.succeeded()) {
      out << "checked: the build would write " << shown(joined(outcome.file_names()))
          << " (nothing written)\n";
    } else if (outcome.may_write()) {
      err << "checked: --keep-going would write the files anyway (nothing written)\n";
    }
  } else if (report.written.empty()) {
    err << unwritten_reason(report) << '\n';
  } else if (report.succeeded()) {
    out << shown(joined(report.written)) << " in " << shown(report.out_dir) << '\n';
  } else {
    err << "written anyway: " << shown(joined(report.written)) << " in " << shown(report.out_dir)
        << '\n';
  }
  err << format_omitted(outcome.caps.omitted(), report.colour);
  // The count line appears only when some diagnostic was shown; omitted groups still print their
  // own lines above it and are added into its totals.
  if (!outcome.diagnostics.empty()) {
    err << format_counts(outcome.diagnostics, report.colour, outcome.caps.omitted())
        << stopped_note(outcome) << '\n';
  }
}

}  // namespace scenario::tool
