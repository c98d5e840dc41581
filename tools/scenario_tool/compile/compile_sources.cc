/*
 * Reads the two author sources named on the command line and compiles them in memory, and
 * registers the options that name them. compile_named_sources reads both files and turns read
 * errors into findings of an uncompiled outcome. It then derives the scenario name and train code
 * and hands the request to compile_scenario. refuse_overlaps is a separate guard that compares
 * planned output paths with each other and with the inputs before anything is written.
 */
#include "scenario_tool/compile/compile_sources.h"

#include <CLI/CLI.hpp>

#include "compile/scenario_identity.h"
#include "platform/checked_read.h"
#include "platform/same_file.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"

namespace scenario::tool {
namespace {

// Any name other than the two explicit ones gives automatic; the --encoding check lets through
// only "auto" besides them.
SourceEncoding encoding_named(const std::string& name) {
  if (name == "utf-8") {
    return SourceEncoding::utf8;
  }
  return name == "windows-1252" ? SourceEncoding::windows_1252 : SourceEncoding::automatic;
}

/// An author's source file read whole, or the finding that says why it could not be.
std::string read_source(const std::string& file, SourceKind kind, Diagnostics& failures) {
  try {
    // Reading is capped by source_read_limit; a ToolError becomes a source_unreadable finding
    // naming the option, and the source is taken as empty text.
    return read_whole_file(file, source_read_limit());
  } catch (const ToolError& error) {
    const char* which =
        kind == SourceKind::line_source ? "the line source (--line)" : "the train source (--train)";
    failures.push_back(make_finding(Finding::source_unreadable, SourcePlace{}, 0,
                                    std::string(which) + " cannot be read: " + error.what()));
    return {};
  }
}

}  // namespace

void add_source_file_options(CLI::App& app, NamedSources& sources) {
  app.add_option("--line", sources.line, "the line source NAME_linea.txt")
      ->type_name("FILE")
      ->required();
  app.add_option("--train", sources.train, "the train source NAME_CODE-.txt")
      ->type_name("FILE")
      ->required();
}

void add_identity_options(CLI::App& app, NamedSources& sources) {
  app.add_option("--scenario", sources.scenario,
                 "the scenario name (taken from NAME_linea.txt when left out)")
      ->type_name("NAME");
  app.add_option("--train-code", sources.train_code,
                 "the train code (taken from NAME_CODE-.txt when left out)")
      ->type_name("CODE");
}

void add_encoding_option(CLI::App& app, NamedSources& sources) {
  app.add_option("--encoding", sources.encoding,
                 "how the sources are read (auto: UTF-8 when they are valid UTF-8 with letters "
                 "beyond ASCII, converted; else Windows-1252 as they are)")
      ->check(CLI::IsMember({"auto", "utf-8", "windows-1252"}))
      ->type_name("NAME");
}

void add_named_source_options(CLI::App& app, NamedSources& sources) {
  add_source_file_options(app, sources);
  add_identity_options(app, sources);
  add_encoding_option(app, sources);
}

CompileOutcome compile_named_sources(const NamedSources& sources, CompileOptions options) {
  CompileRequest request;
  request.options = std::move(options);
  // The encoding always comes from `sources`, replacing whatever `options` carried.
  request.options.encoding = encoding_named(sources.encoding);
  // The files are read before their names are compared: a missing file is named as such.
  Diagnostics failures;
  // Both files are read even when the first fails, so one run reports every unreadable source.
  const std::string line = read_source(sources.line, SourceKind::line_source, failures);
  const std::string train = read_source(sources.train, SourceKind::train_source, failures);
  // The inputs are filled before the failure check, so an uncompiled outcome still carries the
  // file names.
  request.line = SourceInput{line, sources.line};
  request.train = SourceInput{train, sources.train};
  if (!failures.empty()) {
    return uncompiled_outcome(request, std::move(failures));
  }
  // Names are checked only after both reads succeed; an identity problem becomes a usage error,
  // not a finding of the outcome.
  try {
    const ScenarioIdentity identity =
        identity_of_sources(sources.line, sources.train, sources.scenario, sources.train_code);
    request.scenario_name = identity.name;
    request.train_code = identity.code;
  } catch (const IdentityError& error) {
    throw UsageError(error.what());
  }
  return compile_scenario(request);
}

void refuse_overlaps(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs) {
  // Each pair of outputs is compared once, since j starts after i, and then each output is
  // compared against every input; the first collision throws, so nothing after it is checked.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (same_file(outputs[i].path, outputs[j].path)) {
        // The later output of the pair is named first, the earlier one second.
        throw ToolError(outputs[j].path.string() + ": the " + outputs[j].role + " and the " +
                        outputs[i].role +
                        " would be the same file; nothing was written (choose another scenario "
                        "name or train code)");
      }
    }
    for (const NamedFile& input : inputs) {
      if (same_file(outputs[i].path, input.path)) {
        throw ToolError(outputs[i].path.string() + ": the " + outputs[i].role +
                        " would be written over the " + input.role + " " + input.path.string() +
                        "; nothing was written (choose another --out)");
      }
    }
  }
}

}  // namespace scenario::tool
