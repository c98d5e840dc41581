/*
 * Wires the running-time check into the tool: train-model options, running times from a compiled
 * scenario, and a diagnostic for each section that cannot be kept or is tight. running_times_of
 * gives nothing unless the build compiled whole; running_time_findings maps a section's stations
 * back to their station records in the train source and places the finding on the later station's
 * hours field, widened to its seconds, with the earlier station as a related place.
 * add_running_time_findings chains the two onto a CompileOutcome.
 */
#include "scenario_tool/times/times_checked.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>

#include "compile/scenario_check_context.h"
#include "model/chainage.h"
#include "readback/scenario_place.h"

namespace scenario::tool {
namespace {

/// Fields 14 to 16 of a station record: hours, minutes, seconds.
constexpr std::size_t k_hours_value = 13;
// Zero-based indices, hence 13 and 15 for fields 14 and 16.
constexpr std::size_t k_seconds_value = 15;

std::string kmh_text(double kmh) {
  // Rounded to the nearest whole number: 249.6 gives "250 km/h".
  return std::to_string(std::llround(kmh)) + " km/h";
}

std::string percent_text(double share) {
  char buffer[32];
  // One decimal, with a trailing ".0" dropped: 12.0 gives "12 %", 4.27 gives "4.3 %".
  std::snprintf(buffer, sizeof buffer, "%.1f", share);
  std::string text = buffer;
  if (text.ends_with(".0")) {
    text.resize(text.size() - 2);
  }
  return text + " %";
}

/// "146,100 m scheduled in 35:00 (14:55:00 to 15:30:00, an average of 250 km/h)".
std::string scheduled_text(const RunningSection& s) {
  std::string text = metres_text(s.distance_m) + " m scheduled in " +
                     duration_text(static_cast<double>(s.scheduled_s)) + " (" +
                     clock_text(*s.from->time_s) + " to " + clock_text(*s.to->time_s);
  if (s.over_midnight) {
    text += " on the next day";
  }
  // No average is given for a scheduled time of 0.
  if (s.scheduled_s > 0) {
    text += ", an average of " + kmh_text(s.average_kmh());
  }
  return text + ")";
}

std::string cannot_be_kept_message(const RunningSection& s) {
  const std::string head = s.from->name + " to " + s.to->name + ": " + scheduled_text(s);
  // A stretch with a limit of 0 km/h is reported instead of a least time, since no time keeps it.
  if (s.blocked) {
    return head + ", but the speed limit is 0 km/h from " + metres_text(s.blocked->from_m) +
           " to " + metres_text(s.blocked->to_m) +
           " m: no train gets through, and the section cannot be kept";
  }
  return head + ", but the least time at the speed limits in force (at most " +
         kmh_text(static_cast<double>(s.top_limit_kmh)) +
         (s.through_slowdown ? ", and the slowdown's speed over its length" : "") + ") is " +
         duration_text(s.least_s) + ": the section cannot be kept (the train model needs " +
         duration_text(s.estimate_s) + ")";
}

std::string tight_message(const RunningSection& s, const ResolvedModel& model) {
  // Margin as a share of the estimate: 60 s over an estimate of 2000 s gives 3 %; an estimate of 0
  // gives 0 rather than dividing by it.
  const double share = s.estimate_s > 0 ? s.margin_s() / s.estimate_s * 100 : 0;
  return s.from->name + " to " + s.to->name + ": " + scheduled_text(s) + ", and the train model (" +
         rates_text(model) + ") needs " + duration_text(s.estimate_s) + ", which leaves " +
         duration_text(s.margin_s()) + " (" + percent_text(share) + ") where the margin asks for " +
         percent_text(model.margin_percent) + "; the least time at the speed limits is " +
         duration_text(s.least_s);
}

/// The station record of table slot `slot` (stations fill the slots from 1 in file order).
const LoggedRecord* station_record(const ScenarioCheck& check, int slot) {
  const std::vector<const LoggedRecord*> stations = check.records_of(RecordKind::station);
  // A slot below the first station slot turns into a huge size_t and fails the bound check, so it
  // gives nullptr like a slot past the end.
  const auto index = static_cast<std::size_t>(slot - k_first_station_slot);
  return index < stations.size() ? stations[index] : nullptr;
}

/// Widens a place at a station's hours to its seconds when they stand on the same line.
void widen_to_seconds(const RecordLog& log, const LoggedRecord& record, std::int32_t line,
                      std::int32_t& last_column) {
  const LoggedValue* seconds = log.value(record, k_seconds_value);
  // Only on the same line can one place span hours to seconds; otherwise it stays on the hours
  // field.
  if (seconds != nullptr && seconds->line == line) {
    last_column = seconds->last_column;
  }
}

}  // namespace

TrainModel TimesOptions::model() const {
  TrainModel m;
  m.acceleration_mps2 = acceleration_mps2;
  // 0 leaves braking as TrainModel sets it by default.
  if (braking_mps2 > 0) {
    m.braking_mps2 = braking_mps2;
  }
  m.margin_percent = margin_percent;
  return m;
}

void add_train_model_options(CLI::App& app, TimesOptions& options) {
  app.add_option("--acceleration", options.acceleration_mps2,
                 "the train model's acceleration in m/s² (default 0.4)")
      ->type_name("RATE")
      ->check(CLI::Range(0.01, 5.0));
  app.add_option("--braking", options.braking_mps2,
                 "the train model's braking rate in m/s² (default: the braked-mass percentage of "
                 "the train source / 200, within 0.2 to 1.0; 0.5 without one)")
      ->type_name("RATE")
      ->check(CLI::Range(0.01, 5.0));
  app.add_option("--margin", options.margin_percent,
                 "a section is tight when its time leaves less than this share of the "
                 "estimate, in per cent (default 5)")
      ->type_name("PERCENT")
      ->check(CLI::Range(0.0, 1000.0));
}

void add_times_options(CLI::App& app, TimesOptions& options) {
  app.add_flag("--times", options.wanted,
               "also check the running time of each section between two timed stations "
               "(time-cannot-be-kept, time-tight; see 'scenario_tool times')");
  add_train_model_options(app, options);
}

std::optional<CompiledRunningTimes> running_times_of(const CompileOutcome& outcome,
                                                     const TrainModel& model) {
  // No times when the build failed, stopped with an error code or lacked its grid.
  if (!outcome.compiled || outcome.result.build_error != 0 || outcome.result.grid_missing) {
    return std::nullopt;
  }
  const BuildState& state = outcome.state;
  // The facts are kept beside the times, which are computed from them.
  CompiledRunningTimes compiled{derive_facts(state.track_grid, state.scenario_table, PlanAccess{}),
                                {}};
  compiled.times = running_times(compiled.facts, state.scenario_table, model);
  return compiled;
}

Diagnostics running_time_findings(const CompileOutcome& outcome, const RunningTimes& times) {
  Diagnostics findings;
  const BuildState& state = outcome.state;
  ScenarioCheck check{state, state.trace.records, state.scenario_table[k_general_slot].num_2,
                      chainage_of(state.scenario_table), findings};
  for (const RunningSection& s : times.sections) {
    // Fine sections give no finding.
    if (s.verdict == SectionVerdict::fine) {
      continue;
    }
    const LoggedRecord* to = station_record(check, s.to->slot);
    const LoggedRecord* from = station_record(check, s.from->slot);
    // A station with no record in the log has nowhere to be placed, so its section gives no
    // finding.
    if (to == nullptr || from == nullptr) {
      continue;
    }
    const bool cannot = s.verdict == SectionVerdict::cannot_be_kept;
    Diagnostic& d =
        check.add(cannot ? Finding::time_cannot_be_kept : Finding::time_tight, *to, k_hours_value,
                  cannot ? cannot_be_kept_message(s) : tight_message(s, times.model));
    widen_to_seconds(check.log, *to, d.place.line, d.last_column);
    RelatedPlace r = check.related(
        *from, k_hours_value,
        "the section starts at " + s.from->name + ", at " + clock_text(*s.from->time_s));
    widen_to_seconds(check.log, *from, r.place.line, r.last_column);
    // Widened before being moved in, since the place is adjusted on the local copy.
    d.related.push_back(std::move(r));
  }
  return findings;
}

void add_running_time_findings(CompileOutcome& outcome, const TimesOptions& options) {
  const auto compiled = running_times_of(outcome, options.model());
  if (!compiled) {
    return;
  }
  for (Diagnostic& d : running_time_findings(outcome, compiled->times)) {
    outcome.add(std::move(d));  // as -W asks
  }
}

}  // namespace scenario::tool
