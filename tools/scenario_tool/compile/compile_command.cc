/*
 * Defines the check and compile commands, which both run the same compile function. check passes
 * its extra document and times options and check_only = true, so it never writes. compile passes
 * no extras and writes the binary files into --out when the outcome allows it. Each define
 * function keeps its options in a shared_ptr captured by the returned action, so the values CLI11
 * binds stay alive after define returns and are read only when the action runs. Findings, written
 * files and any failure go into one CompileReport, printed as JSON or text, and the exit status is
 * 0 when that report succeeded, else 1.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "compile/compile_scenario.h"
#include "readback/scenario_files.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/compile/compile_output.h"
#include "scenario_tool/compile/compile_request.h"
#include "scenario_tool/compile/diagnostic_format.h"
#include "scenario_tool/documents/documents_checked.h"
#include "scenario_tool/times/times_checked.h"

namespace scenario::tool {
namespace fs = std::filesystem;

namespace {

/// What check's command line gives beyond compile's.
struct CheckCommandOptions {
  CompileCommandOptions compile;
  DocumentFiles documents;
  TimesOptions times;
};

/// Compiles, with check's checks beyond the compile when `check` is given, and writes the files
/// into --out unless `check_only`.
int compile(const CompileCommandOptions& options, const CheckCommandOptions* check, bool check_only,
            std::ostream& out, std::ostream& err) {
  // Compiles first; the document and times checks then add their findings to this same outcome.
  CompileOutcome outcome = compile_named_sources(options);
  if (check != nullptr && check->documents.any()) {
    check_documents(outcome, check->documents);
  }
  if (check != nullptr && check->times.wanted) {
    add_running_time_findings(outcome, check->times);
  }
  // The failure starts as an unreadable-source message, and a ToolError while writing replaces it.
  std::string failure = unreadable_source(outcome);

  std::vector<std::string> written;
  if (!check_only && outcome.may_write()) {
    const fs::path out_dir = options.out;
    try {
      // A ToolError from the overlap check or from writing becomes an output_clash finding and the
      // failure text, so it shows in the report and the exit status instead of escaping.
      refuse_overlaps(binary_outputs(outcome, out_dir), {{options.sources.line, "line source"},
                                                         {options.sources.train, "train source"}});
      written = write_built_files(outcome, out_dir, failure);
    } catch (const ToolError& error) {
      failure = error.what();
      outcome.add(make_finding(Finding::output_clash, SourcePlace{}, 0, failure));
    }
  }
  const CompileReport report{outcome, check_only, options.out,
                             written, failure,    colour_wanted(options.colour, err)};
  if (options.json) {
    // Indent 2 without forcing ASCII; invalid UTF-8 in a string is replaced with U+FFFD instead of
    // throwing.
    out << compile_json(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
  } else {
    print_compile_report(report, out, err);
  }
  return report.succeeded() ? 0 : 1;
}

}  // namespace

CommandAction define_check(CLI::App& app) {
  // Shared, so the options bound to the CLI::App outlive this function and the action still reads
  // them later.
  auto options = std::make_shared<CheckCommandOptions>();
  app.footer(
      "Compiles a line source and a train source and reports every finding, writing nothing.\n"
      "It takes compile's options (but --out) and has compile's exit statuses. With\n"
      "--documents (or --card, --order, --notes) it also compares the driver's documents\n"
      "with the sources and reports each disagreement at its line and column. With --times\n"
      "it also holds each section between two timed stations against the least time at the\n"
      "speed limits and against an estimate of the train model ('scenario_tool times').");
  add_source_options(app, options->compile);
  add_build_options(app, options->compile, true);
  add_document_options(app, options->documents);
  add_times_options(app, options->times);
  return [options](std::ostream& out, std::ostream& err) {
    // A non-null check pointer turns on the document and times checks; true means nothing is
    // written.
    return compile(options->compile, options.get(), true, out, err);
  };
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
  add_build_options(app, *options, true);
  return [options](std::ostream& out, std::ostream& err) {
    // nullptr skips the check-only additions; false lets the files be written into --out.
    return compile(*options, nullptr, false, out, err);
  };
}

}  // namespace scenario::tool
