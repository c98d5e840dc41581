/*
 * Reports a run of scenario tests in three forms: a fixed-width text table, a JSON document and
 * JUnit-style XML. All three walk the results in their given order. `counts_of` classifies each
 * result as passed, failed or new for the totals each form prints. Ids and change texts go through
 * `shown()` before output, and XML text also goes through `xml_text`.
 */
#include "scenario_tool/test/scenario_report.h"

#include <algorithm>
#include <cstdio>

#include "readback/display_text.h"
#include "scenario_tool/plot/svg_text.h"

namespace scenario::tool {
namespace {

// A written baseline shows "updated" whether the scenario passed or failed. A fresh scenario
// always shows "new".
const char* status_word(const ScenarioResult& r) {
  switch (r.status) {
    case ScenarioStatus::passed:
      return r.baseline_written ? "updated" : "passed";
    case ScenarioStatus::failed:
      return r.baseline_written ? "updated" : "FAILED";
    case ScenarioStatus::fresh:
      return "new";
  }
  // Reached only for a value outside the enum's three statuses.
  return "";
}

std::string seconds_text(double seconds) {
  char text[32];
  // Two decimals. Example: 0.4567 gives "0.46 s".
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    // The separator goes only between items, so {"a", "b"} gives "a; b" and an empty list gives
    // empty text.
    text += (text.empty() ? "" : "; ") + item;
  }
  return text;
}

/// Text for the XML report: control characters shown as "\x1b" and the like, markup escaped.
std::string junit_text(std::string_view text) {
  // The order matters. If `xml_text` ran first, it would replace control characters with '?'
  // before `shown` could make them visible.
  return xml_text(shown(text));
}

}  // namespace

TestCounts counts_of(const std::vector<ScenarioResult>& results) {
  TestCounts counts;
  for (const ScenarioResult& r : results) {
    if (r.status == ScenarioStatus::passed) {
      ++counts.passed;
    } else if (r.status == ScenarioStatus::failed) {
      ++counts.failed;
    } else {
      ++counts.fresh;
    }
  }
  return counts;
}

std::string summary_line(const TestCounts& counts) {
  return std::to_string(counts.passed) + " passed, " + std::to_string(counts.failed) + " failed, " +
         std::to_string(counts.fresh) + " new";
}

void print_table(const std::vector<ScenarioResult>& results, std::ostream& out) {
  // The column fits the longest shown id, capped at 48 and never narrower than the heading. Longer
  // ids overrun their column instead of being cut.
  constexpr std::size_t k_widest = 48;
  std::size_t width = std::string_view("scenario").size();
  for (const ScenarioResult& r : results) {
    width = std::max(width, std::min(k_widest, shown(r.scenario->id).size()));
  }
  auto cell = [](std::string text, std::size_t w) {
    // Pads the text to `w` plus one space. Text already at least `w` wide gets a single space.
    // Example: `cell("new", 7)` gives "new" followed by 5 spaces.
    return text.size() >= w ? text + " " : text + std::string(w - text.size() + 1, ' ');
  };
  out << cell("scenario", width) << cell("status", 7) << cell("time", 8) << "what changed\n";
  for (const ScenarioResult& r : results) {
    std::string line = cell(shown(r.scenario->id), width) + cell(status_word(r), 7) +
                       cell(seconds_text(r.seconds), 8) + shown(joined(r.changes));
    // Strips trailing padding, such as on rows with no changes.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
  out << summary_line(counts_of(results)) << '\n';
}

nlohmann::json results_json(const std::vector<ScenarioResult>& results, bool updated) {
  nlohmann::json scenarios = nlohmann::json::array();
  for (const ScenarioResult& r : results) {
    // Unlike the table, the JSON status ignores `baseline_written`, which is reported as a field
    // of its own.
    const char* status = r.status == ScenarioStatus::passed   ? "passed"
                         : r.status == ScenarioStatus::failed ? "failed"
                                                              : "new";
    scenarios.push_back({{"scenario", utf8_text(r.scenario->id)},
                         {"line", utf8_text(r.scenario->line.string())},
                         {"train", utf8_text(r.scenario->train.string())},
                         {"baseline", utf8_text(r.scenario->baseline.string())},
                         {"status", status},
                         {"seconds", r.seconds},
                         {"changes", r.changes},
                         {"baseline_written", r.baseline_written}});
  }
  const TestCounts counts = counts_of(results);
  return {{"scenarios", scenarios},  {"passed", counts.passed},
          {"failed", counts.failed}, {"new", counts.fresh},
          {"updated", updated},      {"succeeded", updated || counts.failed == 0}};
}

std::string junit_xml(const std::vector<ScenarioResult>& results) {
  const TestCounts counts = counts_of(results);
  double total = 0;
  for (const ScenarioResult& r : results) {
    total += r.seconds;
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Times here use `std::to_string` with six decimals, unlike the table's two.
  xml += "<testsuites name=\"scenario_tool test\" tests=\"" + std::to_string(results.size()) +
         "\" failures=\"" + std::to_string(counts.failed) + "\" time=\"" + std::to_string(total) +
         "\">\n";
  xml += "  <testsuite name=\"scenarios\" tests=\"" + std::to_string(results.size()) +
         "\" failures=\"" + std::to_string(counts.failed) +
         "\" errors=\"0\" skipped=\"0\" time=\"" + std::to_string(total) + "\">\n";
  for (const ScenarioResult& r : results) {
    const std::string& id = r.scenario->id;
    // The classname is the id's folder part, so "a/b/c" gives "a/b". An id without a slash gets
    // ".".
    const std::size_t slash = id.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : id.substr(0, slash);
    xml += "    <testcase classname=\"" + junit_text(folder) + "\" name=\"" + junit_text(id) +
           "\" time=\"" + std::to_string(r.seconds) + "\"";
    if (r.status == ScenarioStatus::failed) {
      // The first change becomes the short message attribute and all changes form the body. A
      // failure with no changes says "failed".
      xml += ">\n      <failure message=\"" +
             junit_text(r.changes.empty() ? std::string("failed") : r.changes.front()) + "\">" +
             junit_text(joined(r.changes)) + "</failure>\n    </testcase>\n";
    } else if (r.status == ScenarioStatus::fresh) {
      xml +=
          ">\n      <system-out>no baseline yet: scenario_tool test --update writes "
          "one</system-out>\n"
          "    </testcase>\n";
    } else {
      // Passed results close as empty elements.
      xml += "/>\n";
    }
  }
  xml += "  </testsuite>\n</testsuites>\n";
  return xml;
}

}  // namespace scenario::tool
