#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "compile/compile_scenario.h"
#include "model/file_names.h"
#include "model/finding_registry.h"
#include "output/binary_files.h"
#include "platform/console.h"
#include "platform/posix_file_system.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/compile/compile_output.h"
#include "scenario_tool/compile/compile_sources.h"
#include "scenario_tool/compile/diagnostic_format.h"
#include "scenario_tool/documents/documents_checked.h"
#include "scenario_tool/times/times_checked.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

/// What the compile and check commands' lines give.
struct CompileCommandOptions {
  NamedSources sources;
  DocumentFiles documents;  // check only
  TimesOptions times;       // check only
  std::string out;          // compile only
  bool no_profile = false;
  bool keep_going = false;
  bool json = false;
  bool werror = false;
  std::string colour = "auto";
  std::vector<std::string> severities;  // -W CODE=LEVEL, as given
};

/// The -W choices as typed values. Throws UsageError for a code nobody knows (naming the nearest),
/// a level other than error, warning and off, and a finding that is an error by itself.
std::vector<SeverityOverride> severity_overrides(const std::vector<std::string>& given) {
  std::vector<SeverityOverride> overrides;
  for (const std::string& choice : given) {
    const std::size_t equals = choice.find('=');
    const std::string code = choice.substr(0, equals);
    const std::string level = equals == std::string::npos ? "" : choice.substr(equals + 1);
    const FindingEntry* entry = find_finding(code);
    if (entry == nullptr) {
      std::string nearest;
      for (const FindingEntry* near : nearest_findings(code)) {
        nearest += (nearest.empty() ? "" : ", ") + std::string(near->code);
      }
      throw UsageError("-W " + choice + ": no finding has the code '" + code +
                       "' (the nearest: " + nearest + "; 'scenario_tool explain' lists them)");
    }
    SeverityOverride chosen{entry->id, std::nullopt};
    if (level == "error") {
      chosen.severity = Severity::error;
    } else if (level == "warning") {
      chosen.severity = Severity::warning;
    } else if (level != "off") {
      throw UsageError("-W " + choice + ": give CODE=error, CODE=warning or CODE=off");
    }
    if (entry->severity == Severity::error) {
      throw UsageError("-W " + choice + ": " + std::string(entry->code) +
                       " is an error by itself and stays one");
    }
    overrides.push_back(chosen);
  }
  return overrides;
}

/// Writes the built files into the author's folder as one set: all of them replaced, or none.
/// Returns the names written; a failure becomes a finding of the outcome.
std::vector<std::string> write_built_files(CompileOutcome& outcome, const fs::path& out_dir,
                                           std::string& failure) {
  auto fail = [&](const std::string& message) {
    failure = message;
    outcome.add(make_finding(Finding::write_failed, SourcePlace{}, 0, message));
    return std::vector<std::string>{};
  };
  std::error_code ec;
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
  return outcome.file_names();
}

int compile(const CompileCommandOptions& options, bool check_only, std::ostream& out,
            std::ostream& err) {
  CompileOptions compile_options;
  compile_options.with_profile = !options.no_profile;
  compile_options.keep_going = options.keep_going;
  compile_options.werror = options.werror;
  compile_options.severities = severity_overrides(options.severities);
  CompileOutcome outcome = compile_named_sources(options.sources, compile_options);
  if (options.documents.any()) {
    check_documents(outcome, options.documents);
  }
  if (options.times.wanted) {
    add_running_time_findings(outcome, options.times);
  }
  std::string failure;
  for (const Diagnostic& d : outcome.diagnostics) {
    if (failure.empty() && d.finding == Finding::source_unreadable) {
      failure = d.message;
    }
  }

  std::vector<std::string> written;
  if (!check_only && outcome.may_write()) {
    const fs::path out_dir = options.out;
    try {
      // The profile file's name counts even with --no-profile: an earlier profile must stay.
      refuse_overlaps(
          {{out_dir / profile_file_name(outcome.scenario_name), "profile file"},
           {out_dir / table_file_name(outcome.scenario_name, outcome.train_code),
            "scenario-table file"},
           {out_dir / grid_file_name(outcome.scenario_name, outcome.train_code), "grid file"}},
          {{options.sources.line, "line source"}, {options.sources.train, "train source"}});
      written = write_built_files(outcome, out_dir, failure);
    } catch (const ToolError& error) {
      failure = error.what();
      outcome.add(make_finding(Finding::output_clash, SourcePlace{}, 0, failure));
    }
  }
  const CompileReport report{outcome, check_only, options.out,
                             written, failure,    colour_wanted(options.colour, err)};
  if (options.json) {
    out << compile_json(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
  } else {
    print_compile_report(report, out, err);
  }
  return report.succeeded() ? 0 : 1;
}

void add_build_options(CLI::App& app, CompileCommandOptions& options) {
  add_identity_options(app, options.sources);
  app.add_flag("--no-profile", options.no_profile,
               "do not build the plan of the line (no NAME_linea.dat)");
  app.add_flag("--keep-going", options.keep_going,
               "write the binary files even when the build ends with an error code");
  app.add_flag("--json", options.json,
               "print the result and every diagnostic as one JSON object on standard output");
  app.add_flag("--werror", options.werror,
               "treat warnings as errors: any warning fails the build and nothing is written");
  app.add_option("-W", options.severities,
                 "make a warning an error, or silence it: -W gradient-range=error, "
                 "-W decimal-number=off (repeatable; 'scenario_tool explain' lists the codes)")
      ->type_name("CODE=LEVEL")
      ->take_last()
      ->allow_extra_args(false);
  app.add_option("--color,--colour", options.colour, "colour the diagnostics (auto: on a terminal)")
      ->check(CLI::IsMember({"auto", "always", "never"}))
      ->type_name("WHEN");
  add_encoding_option(app, options.sources);
}

}  // namespace

CommandAction define_check(CLI::App& app) {
  auto options = std::make_shared<CompileCommandOptions>();
  app.footer(
      "Compiles a line source and a train source and reports every finding, writing nothing.\n"
      "It takes compile's options (but --out) and has compile's exit statuses. With\n"
      "--documents (or --card, --order, --notes) it also compares the driver's documents\n"
      "with the sources and reports each disagreement at its line and column. With --times\n"
      "it also holds each section between two timed stations against the least time at the\n"
      "speed limits and against an estimate of the train model ('scenario_tool times').");
  add_source_file_options(app, options->sources);
  add_build_options(app, *options);
  add_document_options(app, options->documents);
  add_times_options(app, options->times);
  return
      [options](std::ostream& out, std::ostream& err) { return compile(*options, true, out, err); };
}

CommandAction define_compile(CLI::App& app) {
  auto options = std::make_shared<CompileCommandOptions>();
  app.footer(
      "Compiles a line source and a train source into the scenario's binary files in DIR.\n"
      "Your source files are only read, never changed or deleted.");
  add_source_file_options(app, options->sources);
  app.add_option("--out", options->out, "the folder the binary files are written to")
      ->type_name("DIR")
      ->required();
  add_build_options(app, *options);
  return [options](std::ostream& out, std::ostream& err) {
    return compile(*options, false, out, err);
  };
}

}  // namespace scenario::tool
