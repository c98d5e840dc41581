/*
 * Turns a folder into one side of a comparison. read_compared first looks for a built scenario in
 * the folder and reads it through read_built; failing that, it compiles the folder's single
 * top-level pair of sources in memory through compiled. Either path yields a BuiltFiles plus a
 * short text saying where it came from, and every failure becomes a ToolError that names the
 * folder.
 */
#include "scenario_tool/diff/compared_scenario.h"

#include "readback/display_text.h"
#include "readback/file_kind.h"
#include "readback/scenario_files.h"
#include "scenario_tool/compile/compile_sources.h"
#include "scenario_tool/compile/diagnostic_format.h"
#include "scenario_tool/test/scenario_runs.h"

namespace scenario::tool {
namespace fs = std::filesystem;

// The profile file is optional: an empty path leaves it unset, so built_files gets nullopt. A
// DecodeError from built_files is rethrown as a ToolError naming the table's folder.
BuiltFiles read_built(const ScenarioPaths& paths) {
  std::optional<std::string> profile;
  if (!paths.profile.empty()) {
    profile = read_whole_file(paths.profile, binary_read_limit());
  }
  try {
    return built_files(read_whole_file(paths.table, binary_read_limit()),
                       read_whole_file(paths.grid, binary_read_limit()), std::move(profile));
  } catch (const DecodeError& error) {
    throw ToolError(paths.table.parent_path().string() +
                    ": the files do not make one built scenario: " + error.what());
  }
}

namespace {

BuiltFiles compiled(const ScenarioSources& sources) {
  NamedSources named;
  named.line = sources.line.string();
  named.train = sources.train.string();
  const CompileOutcome outcome = compile_named_sources(named);
  std::optional<BuiltFiles> built = built_files(outcome);
  if (!built) {
    // Kept as the message when the outcome holds no diagnostic of error severity.
    std::string first = "they build nothing";
    for (const Diagnostic& d : outcome.diagnostics) {
      if (d.severity == Severity::error) {
        first = format_diagnostic(d, shown_sources(outcome), false);
        // Only the first line of the formatted diagnostic is kept; with no newline, find returns
        // npos, min clamps it to size and nothing is erased.
        first.erase(std::min(first.find('\n'), first.size()));
        break;
      }
    }
    throw ToolError(sources.train.parent_path().string() + ": the sources do not build: " + first);
  }
  return std::move(*built);
}

}  // namespace

ComparedScenario read_compared(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    throw ToolError(folder.string() + ": not a folder");
  }
  std::vector<ScenarioSources> sources;
  for (const ScenarioSources& s : find_scenarios(folder)) {
    // Scenarios whose id contains '/' lie in subfolders and are left out, so only the folder's own
    // sources count.
    if (s.id.find('/') == std::string::npos) {
      sources.push_back(s);
    }
  }
  std::optional<ScenarioPaths> paths;
  std::string not_built;
  // A failed search is not fatal here: its message is kept to explain the final error if no
  // sources are found either.
  try {
    paths = find_built_scenario(folder, std::nullopt, std::nullopt);
  } catch (const ToolError& error) {
    not_built = error.what();
  }
  // Built files win when the folder holds both built files and sources.
  if (paths) {
    return {read_built(*paths), "built files in " + shown(folder.string())};
  }
  if (sources.size() == 1) {
    return {compiled(sources.front()),
            "sources in " + shown(folder.string()) + ", compiled in memory"};
  }
  if (sources.size() > 1) {
    throw ToolError(folder.string() + ": holds the sources of " + std::to_string(sources.size()) +
                    " scenarios; give a folder with one");
  }
  throw ToolError(folder.string() + ": neither a built scenario nor its two sources (" + not_built +
                  ")");
}

}  // namespace scenario::tool
