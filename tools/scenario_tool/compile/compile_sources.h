#pragma once

// The two sources a command line names, read and compiled in memory: `compile` and `check` write
// or report what this gives, `documents` and `times` read the model it builds.

#include <filesystem>
#include <string>
#include <vector>

#include "compile/compile_scenario.h"

namespace CLI {
class App;
}

namespace scenario::tool {

/// The sources as the command line names them, and how to read them.
struct NamedSources {
  std::string line;
  std::string train;
  std::string scenario;    // empty: taken from the line source's file name
  std::string train_code;  // empty: taken from the train source's file name
  std::string encoding = "auto";
};

/// --line and --train (required).
void add_source_file_options(CLI::App& app, NamedSources& sources);
/// --scenario and --train-code.
void add_identity_options(CLI::App& app, NamedSources& sources);
/// --encoding.
void add_encoding_option(CLI::App& app, NamedSources& sources);
/// All five, for a command that reads the sources and writes no binary file.
void add_named_source_options(CLI::App& app, NamedSources& sources);

/// Reads both sources and compiles them with `options` (its encoding taken from `sources`),
/// writing nothing. A source that cannot be read is a finding of an outcome that compiled
/// nothing; names that cannot name the scenario's files are a UsageError.
CompileOutcome compile_named_sources(const NamedSources& sources, CompileOptions options = {});

/// One file a command writes or reads, and what it is to the author.
struct NamedFile {
  std::filesystem::path path;
  std::string role;
};

/// Refuses outputs that would overwrite each other or one of the author's files read (the train
/// code "linea" makes the grid file's name the profile file's), before anything is written:
/// throws ToolError naming both.
void refuse_overlaps(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs);

}  // namespace scenario::tool
