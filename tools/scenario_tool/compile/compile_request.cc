/*
 * Connects the command-line options of the compiling commands to the compile and to the files it
 * writes. The registration functions fill a CompileCommandOptions, and compile_options_of turns
 * its raw strings into typed CompileOptions, checking each -W choice against the finding registry.
 * compile_named_sources then reads and compiles the sources. After a compile, binary_outputs names
 * the three files a build produces, and write_built_files writes them as one set, turning any
 * failure into both a message and a finding of the outcome.
 */
#include "scenario_tool/compile/compile_request.h"

#include <iostream>

#include "model/file_names.h"
#include "model/finding_registry.h"
#include "output/binary_files.h"
#include "platform/posix_file_system.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

/// The -W choices as typed values. Throws UsageError for a code nobody knows (naming the nearest),
/// a level other than error, warning and off, and a finding that is an error by itself.
std::vector<SeverityOverride> severity_overrides(const std::vector<std::string>& given) {
  std::vector<SeverityOverride> overrides;
  for (const std::string& choice : given) {
    // Split at the first '=': "gradient-range=error" gives code "gradient-range" and level
    // "error"; with no '=' the level is empty and is refused below.
    const std::size_t equals = choice.find('=');
    const std::string code = choice.substr(0, equals);
    const std::string level = equals == std::string::npos ? "" : choice.substr(equals + 1);
    const FindingEntry* entry = find_finding(code);
    // An unknown code is reported before the level is looked at, with the registry's nearest codes
    // joined by commas.
    if (entry == nullptr) {
      std::string nearest;
      for (const FindingEntry* near : nearest_findings(code)) {
        nearest += (nearest.empty() ? "" : ", ") + std::string(near->code);
      }
      throw UsageError("-W " + choice + ": no finding has the code '" + code +
                       "' (the nearest: " + nearest + "; 'scenario_tool explain' lists them)");
    }
    // The severity is left empty only for "off"; any level other than error, warning or off throws
    // before the choice is kept.
    SeverityOverride chosen{entry->id, std::nullopt};
    if (level == "error") {
      chosen.severity = Severity::error;
    } else if (level == "warning") {
      chosen.severity = Severity::warning;
    } else if (level != "off") {
      throw UsageError("-W " + choice + ": give CODE=error, CODE=warning or CODE=off");
    }
    // This check follows the level check, so a bad level is named first, and even "off" is refused
    // for a finding whose registry severity is error.
    if (entry->severity == Severity::error) {
      throw UsageError("-W " + choice + ": " + std::string(entry->code) +
                       " is an error by itself and stays one");
    }
    // Choices are kept in command-line order, duplicates included.
    overrides.push_back(chosen);
  }
  return overrides;
}

}  // namespace

void add_source_options(CLI::App& app, CompileCommandOptions& options) {
  add_source_file_options(app, options.sources);
}

void add_build_options(CLI::App& app, CompileCommandOptions& options, bool for_one_build) {
  add_identity_options(app, options.sources);
  app.add_flag("--no-profile", options.no_profile,
               "do not build the plan of the line (no NAME_linea.dat)");
  // --keep-going and --json are offered only for a single build; every other option here applies
  // to each compiling command.
  if (for_one_build) {
    app.add_flag("--keep-going", options.keep_going,
                 "write the binary files even when the build ends with an error code");
    app.add_flag("--json", options.json,
                 "print the result and every diagnostic as one JSON object on standard output");
  }
  app.add_flag("--werror", options.werror,
               "treat warnings as errors: any warning fails the build and nothing is written");
  app.add_option("-W", options.severities,
                 "make a warning an error, or silence it: -W gradient-range=error, "
                 "-W decimal-number=off (repeatable; 'scenario_tool explain' lists the codes)")
      ->type_name("CODE=LEVEL")
      ->take_last()
      ->allow_extra_args(false);
  // Both spellings fill one field, and CLI11 rejects any value outside the three listed.
  app.add_option("--color,--colour", options.colour, "colour the diagnostics (auto: on a terminal)")
      ->check(CLI::IsMember({"auto", "always", "never"}))
      ->type_name("WHEN");
  add_encoding_option(app, options.sources);
}

CompileOptions compile_options_of(const CompileCommandOptions& options) {
  CompileOptions typed;
  // --no-profile is inverted into with_profile; the encoding is left at its default and is set
  // from the sources in compile_named_sources.
  typed.with_profile = !options.no_profile;
  typed.keep_going = options.keep_going;
  typed.werror = options.werror;
  // May throw UsageError, so a bad -W stops the command before any source is read.
  typed.severities = severity_overrides(options.severities);
  return typed;
}

CompileOutcome compile_named_sources(const CompileCommandOptions& options) {
  return compile_named_sources(options.sources, compile_options_of(options));
}

std::string unreadable_source(const CompileOutcome& outcome) {
  // Only the first unreadable source is named, though both may have findings.
  for (const Diagnostic& d : outcome.diagnostics) {
    if (d.finding == Finding::source_unreadable) {
      return d.message;
    }
  }
  return "";
}

std::vector<NamedFile> binary_outputs(const CompileOutcome& outcome, const fs::path& out_dir) {
  // The profile file is listed whatever with_profile says; its name uses only the scenario name,
  // while the other two also use the train code.
  return {
      {out_dir / profile_file_name(outcome.scenario_name), "profile file"},
      {out_dir / table_file_name(outcome.scenario_name, outcome.train_code), "scenario-table file"},
      {out_dir / grid_file_name(outcome.scenario_name, outcome.train_code), "grid file"}};
}

std::vector<std::string> write_built_files(CompileOutcome& outcome, const fs::path& out_dir,
                                           std::string& failure) {
  // Each failure stores the message for the caller and adds it as a write_failed finding with no
  // source place, then returns no names so nothing counts as written.
  auto fail = [&](const std::string& message) {
    failure = message;
    outcome.add(make_finding(Finding::write_failed, SourcePlace{}, 0, message));
    return std::vector<std::string>{};
  };
  std::error_code ec;
  // The error code keeps a failure from throwing; success is judged by whether a directory exists
  // afterwards, so an existing folder passes and a plain file at that path fails.
  fs::create_directories(out_dir, ec);
  if (!fs::is_directory(out_dir)) {
    return fail(out_dir.string() + ": cannot create the output folder: " + ec.message());
  }
  try {
    real_file_system().replace_files_with(outcome.files_in(out_dir));
  } catch (const SetNotRestoredError& error) {
    const BinarySetError set(error, false, outcome.options.with_profile);
    return fail("cannot write " + set.path().string() + ": " + set.reason() + "; " +
                binary_set_outcome(set));
  } catch (const FileError& error) {
    const BinarySetError set(error, true, outcome.options.with_profile);
    return fail("cannot write " + set.path().string() + ": " + set.reason() + "; " +
                binary_set_outcome(set));
  }
  // Only names are returned, taken from the outcome rather than read back from the directory.
  return outcome.file_names();
}

}  // namespace scenario::tool
