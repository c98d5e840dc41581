/*
 * Implements `scenario_tool test`: find the scenarios under DIR, compile them in parallel, judge
 * each against the baseline beside it, optionally rewrite baselines, then report as a table or
 * JSON and optionally a JUnit file. judge turns each ScenarioRun into a ScenarioResult at the same
 * index, and update_baselines depends on that pairing of results with runs. Without --update the
 * exit status comes from the counts of the judged results; with it, from whether every failed
 * scenario got a baseline.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <thread>

#include "platform/posix_file_system.h"
#include "readback/display_text.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/test/scenario_report.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

struct TestOptions {
  std::string dir;
  std::size_t jobs = 0;  // 0: the machine's cores
  bool update = false;
  bool json = false;
  std::string junit;
};

/// The baseline beside a scenario: none, or what it holds; throws std::runtime_error when it
/// cannot be read as one.
std::optional<BuildRecord> read_baseline(const fs::path& path) {
  std::error_code ec;
  // symlink_status lets a dangling link count as present, so it fails to read rather than reading
  // as no baseline; a status that cannot be taken reads as none.
  if (!fs::exists(fs::symlink_status(path, ec))) {
    return std::nullopt;
  }
  // A baseline is a few hundred bytes; a larger file is not one.
  const std::string bytes = read_whole_file(path, ReadLimit{1 << 20, "a baseline"});
  // json::parse throws on malformed text; judge turns any exception here into a failed result.
  return record_from_json(nlohmann::json::parse(bytes));
}

ScenarioResult judge(const ScenarioSources& scenario, const ScenarioRun& run) {
  ScenarioResult r;
  r.scenario = &scenario;
  r.seconds = run.seconds;
  // A scenario that never compiled fails, carrying the compile error.
  if (!run.summary) {
    r.status = ScenarioStatus::failed;
    r.changes.push_back("not compiled: " + run.failure);
    return r;
  }
  std::optional<BuildRecord> baseline;
  try {
    baseline = read_baseline(scenario.baseline);
  } catch (const std::exception& error) {
    r.status = ScenarioStatus::failed;
    r.changes.push_back("the baseline " + scenario.baseline.filename().string() +
                        " cannot be read: " + error.what());
    return r;
  }
  // No baseline file: new, which counts neither as passed nor failed.
  if (!baseline) {
    r.status = ScenarioStatus::fresh;
    r.changes.push_back("no baseline");
    return r;
  }
  r.changes = record_changes(*baseline, *run.summary);
  // Passes only when record_changes lists nothing.
  r.status = r.changes.empty() ? ScenarioStatus::passed : ScenarioStatus::failed;
  return r;
}

/// Writes the baselines of every new and changed scenario as one set, and marks them.
void update_baselines(std::vector<ScenarioResult>& results, const std::vector<ScenarioRun>& runs) {
  std::vector<FileToReplace> files;
  std::vector<std::string> contents;
  // The reserve is needed: each writer lambda holds a reference into contents, and a reallocation
  // would leave earlier ones dangling; results.size() bounds how many are pushed.
  contents.reserve(results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    // Fresh and changed scenarios, and compiled ones whose baseline could not be read, get a new
    // baseline; ones that never compiled have nothing to write.
    if (results[i].status == ScenarioStatus::passed || !runs[i].summary) {
      continue;
    }
    contents.push_back(record_json(runs[i].summary->record).dump(2) + "\n");
    const std::string& content = contents.back();
    files.push_back(
        {results[i].scenario->baseline, [&content](ByteOutput& out) { out.write(content); }});
    results[i].baseline_written = true;
  }
  if (files.empty()) {
    return;
  }
  try {
    // The whole set goes in one call; a FileError becomes a ToolError naming the file and its
    // reason.
    real_file_system().replace_files_with(files);
  } catch (const FileError& error) {
    throw ToolError("cannot write " + error.path().string() + ": " + error.reason() +
                    "; no baseline was written");
  }
}

int test_command(const TestOptions& options, std::ostream& out, std::ostream& err) {
  const std::vector<ScenarioSources> scenarios = find_scenarios(options.dir);
  // A --junit path that is the same file as any source is refused; for a report path that does not
  // exist yet, ec makes equivalent return false.
  if (!options.junit.empty()) {
    for (const ScenarioSources& s : scenarios) {
      for (const fs::path& input : {s.line, s.train}) {
        std::error_code ec;
        if (fs::equivalent(options.junit, input, ec)) {
          throw UsageError("--junit " + options.junit + " names a source: " + input.string());
        }
      }
    }
  }
  // hardware_concurrency may return 0, hence the floor of 1.
  const std::size_t jobs =
      options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  const std::vector<ScenarioRun> runs = run_scenarios(scenarios, jobs);
  std::vector<ScenarioResult> results;
  results.reserve(scenarios.size());
  for (std::size_t i = 0; i < scenarios.size(); ++i) {
    results.push_back(judge(scenarios[i], runs[i]));
  }
  const TestCounts before_update = counts_of(results);
  if (options.update) {
    update_baselines(results, runs);
  }
  if (!options.junit.empty()) {
    const std::string xml = junit_xml(results);
    try {
      real_file_system().replace_file(options.junit, xml);
    } catch (const FileError& error) {
      throw ToolError("cannot write the JUnit report " + error.path().string() + ": " +
                      error.reason());
    }
  }
  if (options.json) {
    // The replace handler keeps dump from throwing on invalid UTF-8, putting in U+FFFD instead.
    out << results_json(results, options.update)
               .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
  } else {
    print_table(results, out);
    if (options.update) {
      std::size_t written = 0;
      for (const ScenarioResult& r : results) {
        written += r.baseline_written ? 1 : 0;
      }
      out << "--update wrote " << written << (written == 1 ? " baseline" : " baselines")
          << " (the rows marked updated or new above)\n";
    }
  }
  // An empty folder only warns; with no failures the status is still 0.
  if (scenarios.empty()) {
    err << "test: no scenario under " << shown(options.dir)
        << " (a folder holding NAME_linea.txt and NAME_CODE-.txt)\n";
  }
  if (options.update) {
    // What could not be compiled has no baseline to write.
    for (const ScenarioResult& r : results) {
      // Only a failure with no baseline written, one that never compiled, fails an update run.
      if (r.status == ScenarioStatus::failed && !r.baseline_written) {
        return 1;
      }
    }
    return 0;
  }
  return before_update.failed == 0 ? 0 : 1;
}

}  // namespace

CommandAction define_test(CLI::App& app) {
  // Shared so that the options CLI fills while parsing are the ones the returned action reads.
  auto options = std::make_shared<TestOptions>();
  app.footer(
      "Example:\n"
      "  scenario_tool test scenarios/ --junit report.xml\n"
      "Compiles every scenario under DIR (each folder's NAME_linea.txt with its NAME_CODE-.txt)\n"
      "on the machine's cores and compares each with its baseline NAME_CODE.baseline.json beside\n"
      "it (the SHA-256 of each binary file, the count of findings by code, the build code). A\n"
      "scenario without a baseline is new and does not fail the run; --update writes the\n"
      "baselines of the new and changed ones. Exit status: 0 when no scenario failed (with\n"
      "--update: when every baseline was written), 1 otherwise, 2 a wrong command line.");
  app.add_option("DIR", options->dir, "the folder of scenarios")->required();
  // The range keeps a given --jobs from being 0, which test_command takes as the machine's cores.
  app.add_option("-j,--jobs", options->jobs, "how many scenarios run at once (default: the cores)")
      ->check(CLI::Range(1, 1024));
  app.add_flag("--update", options->update,
               "write the baseline of each new or changed scenario, and list the changes");
  app.add_option("--junit", options->junit, "also write a JUnit XML report to FILE")
      ->type_name("FILE");
  app.add_flag("--json", options->json, "print the results as one JSON object");
  return
      [options](std::ostream& out, std::ostream& err) { return test_command(*options, out, err); };
}

}  // namespace scenario::tool
