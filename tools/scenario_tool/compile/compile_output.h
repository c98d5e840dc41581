#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "compile/compile_scenario.h"

namespace scenario::tool {

/// A compile's outcome and what the command line did with it, for the report at the edge.
struct CompileReport {
  const CompileOutcome& outcome;
  bool check_only = false;           // `check`: nothing is written, and none was meant to be
  std::string out_dir;               // where the files were to go (`compile`)
  std::vector<std::string> written;  // the files that reached `out_dir`
  std::string failure;               // a source not read, a file not written: the first such
  bool colour = false;

  /// The compile succeeded and nothing failed around it.
  bool succeeded() const { return outcome.succeeded() && failure.empty(); }
};

/// The report as one JSON object: every key of the build's result, with "diagnostics".
nlohmann::json compile_json(const CompileReport& report);

/// The report for a person: the diagnostics on `err` as a compiler gives them, then what was
/// written (on `out` when the build succeeded) and a last line with the counts.
void print_compile_report(const CompileReport& report, std::ostream& out, std::ostream& err);

}  // namespace scenario::tool
