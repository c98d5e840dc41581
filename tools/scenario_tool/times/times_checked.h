#pragma once

// The running times of a compiled scenario and their findings, for `times` and `check --times`.

#include <optional>

#include "compile/compile_scenario.h"
#include "readback/running_times.h"
#include "readback/scenario_facts.h"

namespace CLI {
class App;
}

namespace scenario::tool {

/// The train model's options as the command line gives them.
struct TimesOptions {
  bool wanted = false;  // check --times
  double acceleration_mps2 = k_default_acceleration_mps2;
  double braking_mps2 = 0;  // 0: from the braked mass of the train source, else the default
  double margin_percent = k_default_margin_percent;

  TrainModel model() const;
};

/// --acceleration, --braking and --margin.
void add_train_model_options(CLI::App& app, TimesOptions& options);
/// --times and the train model's options, for `check`.
void add_times_options(CLI::App& app, TimesOptions& options);

/// The running times of a compile, with the facts they were read from.
struct CompiledRunningTimes {
  ScenarioFacts facts;
  RunningTimes times;
};

/// The running times of `outcome`; nothing when the build did not end whole (a source not read,
/// an error code), since the limits and stations are then not all there.
std::optional<CompiledRunningTimes> running_times_of(const CompileOutcome& outcome,
                                                     const TrainModel& model);

/// A finding per section that cannot be kept (an error) or is tight (a warning), at the later
/// station's time in the train source, with the earlier station's time as a related place.
Diagnostics running_time_findings(const CompileOutcome& outcome, const RunningTimes& times);

/// Adds the findings of `running_time_findings` to `outcome`, as -W asks.
void add_running_time_findings(CompileOutcome& outcome, const TimesOptions& options);

}  // namespace scenario::tool
