#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "driver/compile_step.h"
#include "model/build_state.h"
#include "model/diagnostic.h"
#include "scenario_tool/compile/compile_report.h"
#include "scenario_tool/compile/diagnostic_format.h"

namespace scenario::tool {

/// Everything one compile found and did, for the report at the edge.
struct CompileReport {
  std::string name;  // scenario name and train code
  std::string code;
  std::string out_dir;
  AuthorSources sources;
  ShownSources shown;
  BuildState state;
  CompileResult result;        // `written`: the files that reached the author's folder
  bool compiled = false;       // false when the sources could not be read as text
  bool werror_failed = false;  // --werror met a warning
  bool colour = false;
  Diagnostics diagnostics;  // in the order found: sources' encoding, readers, then the codes

  /// Built without an error code, a failed guard, an error or a warning under --werror.
  bool succeeded() const;
};

/// Adds what the build recorded beside the readers' findings: its diagnostics, then its error
/// code and the stamping guard's code as errors.
void add_build_diagnostics(CompileReport& report);

/// The report as one JSON object: every key of the build's result, with "diagnostics".
nlohmann::json compile_json(const CompileReport& report);

/// The report for a person: the diagnostics on `err` as a compiler gives them, then what was
/// written (on `out` when the build succeeded) and a last line with the counts.
void print_compile_report(const CompileReport& report, std::ostream& out, std::ostream& err);

}  // namespace scenario::tool
