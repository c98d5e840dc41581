#include "scenario_tool/compile/compile_output.h"

#include "model/error_codes.h"
#include "model/stamping.h"
#include "model/track_cell.h"
#include "readback/display_text.h"

namespace scenario::tool {
namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    out += (out.empty() ? "" : ", ") + n;
  }
  return out;
}

/// The stamping guard's failure, at the record whose item holds cell 1.
Diagnostic stamp_diagnostic(const BuildState& state, std::int32_t stamp_error) {
  const std::string stamp = "\"" + errore_message(std::to_string(stamp_error)) + "\"";
  const char* member = stamp_error == 1250 ? "value_a" : "value_b";
  Diagnostic d{Severity::error, SourcePlace{SourceKind::stamping, 0}, 0,
               "E" + std::to_string(stamp_error),
               "the format marker cannot be stamped (" + stamp +
                   "): cell 1 already holds a value "
                   "in " +
                   member + " where the marker goes"};
  if (!state.track_grid.contains(1)) {
    return d;
  }
  const TrackCell& cell = state.track_grid.at(1);
  const std::int16_t value = stamp_error == 1250 ? cell.value_a : cell.value_b;
  const std::string item = kind_name(cell.kind);
  const SourcePlace origin =
      state.trace.cell_origin.size() > 1 ? state.trace.cell_origin[1] : SourcePlace{};
  if (origin.source != SourceKind::none) {
    d.place = origin;
  }
  if (origin.source == SourceKind::marker_pass && origin.line > 0) {
    // An automatic marker remembers the line of the signal or slowdown it was placed for.
    d.place.source = SourceKind::train_source;
  }
  d.message = "the " + item +
              " of this record lands in cell 1 (signals and boards at 0 to 24 m, "
              "marker points at 26 to 74 m) and leaves " +
              member + " = " + std::to_string(value) +
              " where the format marker is stamped, so the stamp fails (" + stamp +
              ") and nothing is written; move the item to 75 m or further";
  if (origin.source == SourceKind::marker_pass) {
    d.message = "the automatic marker pass put a " + item + " in cell 1, which leaves " + member +
                " = " + std::to_string(value) + " where the format marker is stamped, so the " +
                "stamp fails (" + stamp + ") and nothing is written; move the slowdown or " +
                "signal it was placed for further along the line";
  }
  return d;
}

/// The place where the reading stopped, when a reader's code stopped it.
std::string stopped_note(const CompileReport& report) {
  const SourcePlace& place = report.state.trace.error_place;
  const std::string file = place_file(place, report.shown);
  if (report.result.build_error == 0 || report.result.build_error == 2 || file.empty() ||
      place.line <= 0) {
    return "";
  }
  return "; the reading stopped at line " + std::to_string(place.line) + " of " + file +
         ", so later records were not checked";
}

/// What became of the binary files, for a build that did not succeed or was not written.
std::string unwritten_reason(const CompileReport& report) {
  if (!report.compiled) {
    return "nothing compiled: no binary file written";
  }
  if (report.result.stamp_error != 0) {
    return "no binary file written";
  }
  if (report.result.grid_missing) {
    return "no grid exists (the reader stopped before the line length): no binary file written";
  }
  if (report.werror_failed) {
    return "--werror turns the warnings into a failure: no binary file written";
  }
  return "no binary file written (--keep-going writes them anyway)";
}

}  // namespace

bool CompileReport::succeeded() const {
  return compiled && result.build_error == 0 && result.stamp_error == 0 && !result.grid_missing &&
         !werror_failed && count_of(diagnostics, Severity::error) == 0;
}

void add_build_diagnostics(CompileReport& report) {
  const Diagnostics& found = report.state.trace.diagnostics;
  report.diagnostics.insert(report.diagnostics.end(), found.begin(), found.end());
  if (report.result.build_error != 0) {
    report.diagnostics.push_back(build_error_diagnostic(report.state, report.sources));
  }
  if (report.result.stamp_error != 0) {
    report.diagnostics.push_back(stamp_diagnostic(report.state, report.result.stamp_error));
  }
}

nlohmann::json compile_json(const CompileReport& report) {
  const CompileResult& result = report.result;
  // Names carry the bytes the author gave: read as UTF-8, or as Windows-1252 when they are not.
  nlohmann::json written = nlohmann::json::array();
  for (const std::string& file : result.written) {
    written.push_back(utf8_text(file));
  }
  nlohmann::json json = {{"written", written},
                         {"out", utf8_text(report.out_dir)},
                         {"scenario", utf8_text(report.name)},
                         {"train_code", utf8_text(report.code)},
                         {"compiled", report.compiled},
                         {"succeeded", report.succeeded()},
                         {"werror_failed", report.werror_failed},
                         {"diagnostics", diagnostics_json(report.diagnostics, report.shown)}};
  if (!report.compiled) {
    return json;
  }
  const std::int32_t code = result.build_error;
  json["build_error"] = code;
  json["position"] = code != 0 && error_has_position(code)
                         ? nlohmann::json(result.build_error_position)
                         : nlohmann::json();
  json["stamp_error"] = result.stamp_error;
  json["grid_missing"] = result.grid_missing;
  if (code != 0) {
    const ErrorPlace place = error_place(report.state, report.sources);
    json["meaning"] = error_meaning(code);
    json["has_position"] = error_has_position(code);
    json["source"] = place.file.empty() ? nlohmann::json() : nlohmann::json(utf8_text(place.file));
    json["line"] = place.line > 0 ? nlohmann::json(place.line) : nlohmann::json();
    json["message"] = utf8_text(build_error_message(report.state, report.sources));
  }
  if (result.stamp_error != 0) {
    json["stamp_message"] = errore_message(std::to_string(result.stamp_error));
  }
  return json;
}

void print_compile_report(const CompileReport& report, std::ostream& out, std::ostream& err) {
  for (const Diagnostic& d : report.diagnostics) {
    err << format_diagnostic(d, report.shown, report.colour);
  }
  const std::vector<std::string>& written = report.result.written;
  if (written.empty()) {
    err << unwritten_reason(report) << '\n';
  } else if (report.succeeded()) {
    out << shown(joined(written)) << " in " << shown(report.out_dir) << '\n';
  } else {
    err << "written anyway: " << shown(joined(written)) << " in " << shown(report.out_dir) << '\n';
  }
  if (!report.diagnostics.empty()) {
    err << format_counts(report.diagnostics, report.colour) << stopped_note(report) << '\n';
  }
}

}  // namespace scenario::tool
