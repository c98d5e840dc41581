#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "compile/compile_scenario.h"
#include "scenario_tool/compile/compile_sources.h"

namespace scenario::tool {

/// What the command lines of the commands that compile sources (check, compile, watch) give.
struct CompileCommandOptions {
  NamedSources sources;
  std::string out;  // compile and watch
  bool no_profile = false;
  bool keep_going = false;
  bool json = false;
  bool werror = false;
  std::string colour = "auto";
  std::vector<std::string> severities;  // -W CODE=LEVEL, as given
};

/// Adds --line and --train, both required.
void add_source_options(CLI::App& app, CompileCommandOptions& options);

/// Adds the options that choose how to compile: --scenario, --train-code, --no-profile, --werror,
/// -W, --color and --encoding; --keep-going and --json with `for_one_build` (check, compile).
void add_build_options(CLI::App& app, CompileCommandOptions& options, bool for_one_build);

/// The compile's typed options as the command line gives them (the encoding is the sources').
/// Throws UsageError for a -W that names no finding or no level, or a finding that is an error by
/// itself.
CompileOptions compile_options_of(const CompileCommandOptions& options);

/// Reads the two sources the command line names and compiles them with `compile_scenario`: an
/// unreadable source is a finding of an outcome that compiled nothing. Throws UsageError when the
/// scenario name or train code cannot be taken from the file names or cannot name files.
CompileOutcome compile_named_sources(const CompileCommandOptions& options);

/// The message of the first source that could not be read, or "" when both were read.
std::string unreadable_source(const CompileOutcome& outcome);

/// The binary files a build of `outcome` writes into `out_dir`, each named by its role.
std::vector<NamedFile> binary_outputs(const CompileOutcome& outcome,
                                      const std::filesystem::path& out_dir);

/// Writes the built files into `out_dir` (made when missing) as one set: all of them replaced, or
/// none. Returns the names written; a failure is set in `failure` and becomes a finding of the
/// outcome.
std::vector<std::string> write_built_files(CompileOutcome& outcome,
                                           const std::filesystem::path& out_dir,
                                           std::string& failure);

}  // namespace scenario::tool
