/*
 * Finds scenarios under a root folder by pairing source file names, then compiles them on a pool
 * of threads. find_scenarios walks the tree without following links, groups regular files by
 * parent folder and hands each folder's sorted names to pair_folder, which matches train sources
 * to line sources; the result is sorted by id. run_scenarios has every thread, the caller's
 * included, take the next index from a shared atomic counter and store run_one's result in that
 * index's slot, so the runs line up with the input whatever order they finish in.
 */
#include "scenario_tool/test/scenario_runs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <system_error>
#include <thread>

#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/compile/compile_sources.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view k_line_suffix = "_linea.txt";
constexpr std::string_view k_train_suffix = "-.txt";

/// The scenarios of one folder: each train source with the line source of the longest scenario
/// name it starts with.
void pair_folder(const fs::path& root, const fs::path& folder,
                 const std::vector<std::string>& names, std::vector<ScenarioSources>& out) {
  // Each line source gives a scenario name with its suffix stripped, e.g. "Edge_linea.txt" gives
  // "Edge".
  std::vector<std::string> scenario_names;
  for (const std::string& name : names) {
    if (name.ends_with(k_line_suffix)) {
      scenario_names.push_back(name.substr(0, name.size() - k_line_suffix.size()));
    }
  }
  // Longest names first, so the first match below is the longest prefix: with "Edge" and "Edge_E",
  // the train source "Edge_E_2-.txt" pairs with "Edge_E".
  std::sort(scenario_names.begin(), scenario_names.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  // For the root itself this is ".", which the id then leaves out, so ids at the root are the bare
  // stem.
  const std::string under = fs::relative(folder, root).generic_string();
  for (const std::string& name : names) {
    if (!name.ends_with(k_train_suffix) || name.ends_with(k_line_suffix)) {
      continue;
    }
    for (const std::string& scenario : scenario_names) {
      // The name must be longer than scenario, underscore and suffix together, leaving at least
      // one character of code: "Edge_-.txt" (10, not above 4+1+5) is skipped.
      if (name.size() > scenario.size() + 1 + k_train_suffix.size() &&
          name.starts_with(scenario + "_")) {
        const std::string stem = name.substr(0, name.size() - k_train_suffix.size());
        out.push_back({under == "." ? stem : under + "/" + stem,
                       folder / (scenario + std::string(k_line_suffix)), folder / name,
                       folder / (stem + ".baseline.json")});
        // Only the longest match is taken; a train source that matches no line source is left out.
        break;
      }
    }
  }
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A std::exception from compiling becomes run.failure with summary left empty, and the time is
// taken either way.
ScenarioRun run_one(const ScenarioSources& scenario) {
  const auto start = std::chrono::steady_clock::now();
  ScenarioRun run;
  try {
    NamedSources named;
    named.line = scenario.line.string();
    named.train = scenario.train.string();
    run.summary = summarise(compile_named_sources(named));
  } catch (const std::exception& error) {
    run.failure = error.what();
  }
  run.seconds = since(start);
  return run;
}

}  // namespace

std::vector<ScenarioSources> find_scenarios(const fs::path& root) {
  std::error_code ec;
  // With ec, a missing or unreadable root reads as not a folder instead of throwing.
  if (!fs::is_directory(root, ec)) {
    throw ToolError(root.string() + ": not a folder");
  }
  std::map<fs::path, std::vector<std::string>> folders;
  folders[root];
  fs::recursive_directory_iterator it(root, ec);
  if (ec) {
    throw ToolError(root.string() + ": cannot be read: " + ec.message());
  }
  // Errors from increment come back through ec rather than as exceptions.
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) {
      throw ToolError(it->path().string() + ": cannot be read: " + ec.message());
    }
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) {
      folders[it->path().parent_path()].push_back(it->path().filename().string());
    }
  }
  std::vector<ScenarioSources> scenarios;
  for (auto& [folder, names] : folders) {
    // Sorting gives pair_folder a fixed order; the order returned comes from the id sort below.
    std::sort(names.begin(), names.end());
    pair_folder(root, folder, names, scenarios);
  }
  std::sort(scenarios.begin(), scenarios.end(),
            [](const ScenarioSources& a, const ScenarioSources& b) { return a.id < b.id; });
  return scenarios;
}

std::vector<ScenarioRun> run_scenarios(const std::vector<ScenarioSources>& scenarios,
                                       std::size_t jobs) {
  std::vector<ScenarioRun> runs(scenarios.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // Each post-increment hands out a distinct index, so no two threads write the same slot of
    // runs; a thread stops once the index passes the end.
    for (std::size_t i = next++; i < scenarios.size(); i = next++) {
      runs[i] = run_one(scenarios[i]);
    }
  };
  // At least one thread and at most one per scenario: jobs 8 with 3 scenarios gives 3; with no
  // scenarios it gives 1.
  const std::size_t threads =
      std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(1, scenarios.size()));
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread also runs work below.
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      // Threads that did start, and the caller, keep drawing indices until all are done.
      break;  // no more threads to be had: the ones running share the rest
    }
  }
  work();
  // Joining before return matters: the workers refer to runs, next and work, which are locals.
  for (std::thread& worker : workers) {
    worker.join();
  }
  return runs;
}

}  // namespace scenario::tool
