/*
 * Implements `scenario_tool times`: compiles the two sources without the profile, computes the
 * running times, and prints them as a table, CSV or JSON with the time findings. When the build is
 * not whole, only its errors are reported, on standard error or inside the JSON, and the status is
 * 1. Otherwise the findings go to standard error, except with --json, where they are part of the
 * object; the status is 1 only when a finding is an error.
 */
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "readback/display_text.h"
#include "scenario_tool/args.h"
#include "scenario_tool/commands.h"
#include "scenario_tool/compile/compile_sources.h"
#include "scenario_tool/compile/diagnostic_format.h"
#include "scenario_tool/times/times_checked.h"
#include "scenario_tool/times/times_table.h"

namespace scenario::tool {
namespace {

struct TimesCommandOptions {
  NamedSources sources;
  TimesOptions times;
  bool json = false;
  bool csv = false;
  std::string colour = "auto";
};

// Each finding in turn, then a line of counts, left out when there are none.
void print_diagnostics(const Diagnostics& findings, const CompileOutcome& outcome, bool colour,
                       std::ostream& err) {
  for (const Diagnostic& d : findings) {
    err << format_diagnostic(d, shown_sources(outcome), colour);
  }
  if (!findings.empty()) {
    err << format_counts(findings, colour) << '\n';
  }
}

int times(const TimesCommandOptions& options, std::ostream& out, std::ostream& err) {
  CompileOptions compile_options;
  compile_options.with_profile = false;  // the plan plays no part in the times
  const CompileOutcome outcome = compile_named_sources(options.sources, compile_options);
  const bool colour = colour_wanted(options.colour, err);
  const auto compiled = running_times_of(outcome, options.times.model());
  if (!compiled) {
    // The errors say why; the warnings are check's to report.
    Diagnostics errors;
    // Only errors explain why there are no times; warnings are dropped here.
    for (const Diagnostic& d : outcome.diagnostics) {
      if (d.severity == Severity::error) {
        errors.push_back(d);
      }
    }
    const std::string why =
        "no running times: the sources do not build whole ('scenario_tool check' tells more)";
    // With --json the failure is still one object on standard output.
    if (options.json) {
      out << nlohmann::json{{"scenario", utf8_text(outcome.scenario_name)},
                            {"train_code", utf8_text(outcome.train_code)},
                            {"succeeded", false},
                            {"error", why},
                            {"diagnostics", diagnostics_json(errors, shown_sources(outcome))}}
                 .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
          << '\n';
    } else {
      print_diagnostics(errors, outcome, colour, err);
    }
    // The reason goes to standard error in both modes.
    err << why << '\n';
    return 1;
  }
  const RunningTimes& times = compiled->times;
  const Diagnostics findings = running_time_findings(outcome, times);
  // Tight sections are warnings and leave the status at 0.
  const bool succeeded = count_of(findings, Severity::error) == 0;
  if (options.json) {
    nlohmann::json report = {{"scenario", utf8_text(outcome.scenario_name)},
                             {"train_code", utf8_text(outcome.train_code)},
                             {"succeeded", succeeded}};
    // update merges the keys of times_json into the top level of the report, overwriting any of
    // the same name.
    report.update(times_json(times));
    report["diagnostics"] = diagnostics_json(findings, shown_sources(outcome));
    out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return succeeded ? 0 : 1;
  }
  // CLI keeps --csv and --json apart, and --json has already returned above.
  if (options.csv) {
    print_times_csv(out, times);
  } else {
    out << "running times of " << shown(outcome.scenario_name) << ", train "
        << shown(outcome.train_code) << '\n';
    print_times_table(out, times);
  }
  // The findings follow the table, on standard error.
  print_diagnostics(findings, outcome, colour, err);
  return succeeded ? 0 : 1;
}

}  // namespace

CommandAction define_times(CLI::App& app) {
  auto options = std::make_shared<TimesCommandOptions>();
  app.footer(
      "Compiles a line source and a train source (writing nothing) and gives, for each section\n"
      "between two consecutive timed stations, its distance, the time the timetable gives it,\n"
      "the least time at the speed limits in force (a bound no train beats), an estimate with a\n"
      "plain train model (accelerating and braking at constant rates, from rest at one timed\n"
      "station to rest at the next) and the margin, scheduled less estimate. A section whose\n"
      "time is below the least time cannot be kept (error time-cannot-be-kept); one below the\n"
      "estimate plus the margin is tight (warning time-tight). The findings go to standard\n"
      "error, the table to standard output. Exit status 1 when a section cannot be kept or the\n"
      "sources do not build.");
  add_named_source_options(app, options->sources);
  add_train_model_options(app, options->times);
  auto* json = app.add_flag("--json", options->json,
                            "print the train model, the sections and the findings as one JSON "
                            "object on standard output");
  app.add_flag("--csv", options->csv, "print the sections as CSV on standard output")
      ->excludes(json);
  app.add_option("--color,--colour", options->colour,
                 "colour the diagnostics (auto: on a terminal)")
      ->check(CLI::IsMember({"auto", "always", "never"}))
      ->type_name("WHEN");
  return [options](std::ostream& out, std::ostream& err) { return times(*options, out, err); };
}

}  // namespace scenario::tool
