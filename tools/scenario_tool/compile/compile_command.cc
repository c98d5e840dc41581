#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "compile/compile_scenario.h"
#include "compile/scenario_identity.h"
#include "model/file_names.h"
#include "model/finding_registry.h"
#include "output/binary_files.h"
#include "platform/console.h"
#include "platform/posix_file_system.h"
#include "platform/same_file.h"
#include "readback/scenario_files.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/compile/compile_output.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

/// What the compile and check commands' lines give.
struct CompileCommandOptions {
  std::string line;
  std::string train;
  std::string out;         // compile only
  std::string scenario;    // empty: taken from the line source's file name
  std::string train_code;  // empty: taken from the train source's file name
  bool no_profile = false;
  bool keep_going = false;
  bool json = false;
  bool werror = false;
  std::string colour = "auto";
  std::string encoding = "auto";
  std::vector<std::string> severities;  // -W CODE=LEVEL, as given
};

/// One file the build writes or reads, and what it is to the author.
struct NamedFile {
  fs::path path;
  std::string role;
};

/// Refuses a build whose binary files would overwrite each other or one of the sources (the
/// train code "linea" makes the grid file's name the profile file's), before anything is written.
/// The profile file's name counts even with --no-profile: an earlier profile must stay.
void refuse_overlaps(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& sources) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (same_file(outputs[i].path, outputs[j].path)) {
        throw ToolError(outputs[j].path.string() + ": the " + outputs[j].role + " and the " +
                        outputs[i].role +
                        " would be the same file; nothing was written (choose another scenario "
                        "name or train code)");
      }
    }
    for (const NamedFile& source : sources) {
      if (same_file(outputs[i].path, source.path)) {
        throw ToolError(outputs[i].path.string() + ": the " + outputs[i].role +
                        " would be written over the " + source.role + " " + source.path.string() +
                        "; nothing was written (choose another --out)");
      }
    }
  }
}

SourceEncoding encoding_named(const std::string& name) {
  if (name == "utf-8") {
    return SourceEncoding::utf8;
  }
  return name == "windows-1252" ? SourceEncoding::windows_1252 : SourceEncoding::automatic;
}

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

/// An author's source file read whole, or the finding that says why it could not be.
std::string read_source(const std::string& file, SourceKind kind, Diagnostics& failures) {
  try {
    return read_whole_file(file, source_read_limit());
  } catch (const ToolError& error) {
    const char* which =
        kind == SourceKind::line_source ? "the line source (--line)" : "the train source (--train)";
    failures.push_back(make_finding(Finding::source_unreadable, SourcePlace{}, 0,
                                    std::string(which) + " cannot be read: " + error.what()));
    return {};
  }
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

bool colour_wanted(const std::string& choice, const std::ostream& err) {
  if (choice == "auto") {
    // Only the tool's own standard error can be a terminal; a stream handed in never is.
    return &err == &std::cerr && standard_error_is_terminal();
  }
  return choice == "always";
}

int compile(const CompileCommandOptions& options, bool check_only, std::ostream& out,
            std::ostream& err) {
  CompileRequest request;
  request.options.with_profile = !options.no_profile;
  request.options.encoding = encoding_named(options.encoding);
  request.options.keep_going = options.keep_going;
  request.options.werror = options.werror;
  request.options.severities = severity_overrides(options.severities);
  // The files are read before their names are compared: a missing file is named as such.
  Diagnostics failures;
  const std::string line = read_source(options.line, SourceKind::line_source, failures);
  const std::string train = read_source(options.train, SourceKind::train_source, failures);
  request.line = SourceInput{line, options.line};
  request.train = SourceInput{train, options.train};
  std::string failure = failures.empty() ? "" : failures.front().message;
  if (failures.empty()) {
    try {
      const ScenarioIdentity identity =
          identity_of_sources(options.line, options.train, options.scenario, options.train_code);
      request.scenario_name = identity.name;
      request.train_code = identity.code;
    } catch (const IdentityError& error) {
      throw UsageError(error.what());
    }
  }
  CompileOutcome outcome = failures.empty() ? compile_scenario(request)
                                            : uncompiled_outcome(request, std::move(failures));

  std::vector<std::string> written;
  if (!check_only && outcome.may_write()) {
    const fs::path out_dir = options.out;
    try {
      refuse_overlaps(
          {{out_dir / profile_file_name(outcome.scenario_name), "profile file"},
           {out_dir / table_file_name(outcome.scenario_name, outcome.train_code),
            "scenario-table file"},
           {out_dir / grid_file_name(outcome.scenario_name, outcome.train_code), "grid file"}},
          {{options.line, "line source"}, {options.train, "train source"}});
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

/// The options `compile` and `check` share.
void add_source_options(CLI::App& app, CompileCommandOptions& options) {
  app.add_option("--line", options.line, "the line source NAME_linea.txt")
      ->type_name("FILE")
      ->required();
  app.add_option("--train", options.train, "the train source NAME_CODE-.txt")
      ->type_name("FILE")
      ->required();
}

void add_build_options(CLI::App& app, CompileCommandOptions& options) {
  app.add_option("--scenario", options.scenario,
                 "the scenario name (taken from NAME_linea.txt when left out)")
      ->type_name("NAME");
  app.add_option("--train-code", options.train_code,
                 "the train code (taken from NAME_CODE-.txt when left out)")
      ->type_name("CODE");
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
  app.add_option("--encoding", options.encoding,
                 "how the sources are read (auto: UTF-8 when they are valid UTF-8 with letters "
                 "beyond ASCII, converted; else Windows-1252 as they are)")
      ->check(CLI::IsMember({"auto", "utf-8", "windows-1252"}))
      ->type_name("NAME");
}

}  // namespace

CommandAction define_check(CLI::App& app) {
  auto options = std::make_shared<CompileCommandOptions>();
  app.footer(
      "Compiles a line source and a train source and reports every finding, writing nothing.\n"
      "It takes compile's options (but --out) and has compile's exit statuses.");
  add_source_options(app, *options);
  add_build_options(app, *options);
  return
      [options](std::ostream& out, std::ostream& err) { return compile(*options, true, out, err); };
}

CommandAction define_compile(CLI::App& app) {
  auto options = std::make_shared<CompileCommandOptions>();
  app.footer(
      "Compiles a line source and a train source into the scenario's binary files in DIR.\n"
      "Your source files are only read, never changed or deleted.");
  add_source_options(app, *options);
  app.add_option("--out", options->out, "the folder the binary files are written to")
      ->type_name("DIR")
      ->required();
  add_build_options(app, *options);
  return [options](std::ostream& out, std::ostream& err) {
    return compile(*options, false, out, err);
  };
}

}  // namespace scenario::tool
