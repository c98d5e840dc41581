#pragma once

// The outcome of `scenario_tool test` for each scenario, and its forms: the table, the JSON
// object and the JUnit XML report.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "scenario_tool/test/scenario_runs.h"

namespace scenario::tool {

enum class ScenarioStatus { passed, failed, fresh };  // fresh: no baseline yet

struct ScenarioResult {
  const ScenarioSources* scenario = nullptr;
  ScenarioStatus status = ScenarioStatus::passed;
  double seconds = 0;
  std::vector<std::string> changes;  // what changed, or why it failed
  bool baseline_written = false;     // by --update
};

struct TestCounts {
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::size_t fresh = 0;
};

TestCounts counts_of(const std::vector<ScenarioResult>& results);

/// "N passed, M failed, K new".
std::string summary_line(const TestCounts& counts);

/// The table: scenario, status, time and what changed, one row each, then the summary line.
void print_table(const std::vector<ScenarioResult>& results, std::ostream& out);

nlohmann::json results_json(const std::vector<ScenarioResult>& results, bool updated);

/// A JUnit XML report (one test suite, a test case per scenario: a failure names what changed; a
/// new scenario passes, with a word in its output).
std::string junit_xml(const std::vector<ScenarioResult>& results);

}  // namespace scenario::tool
