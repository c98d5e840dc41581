#pragma once

// Running times: for each section between two consecutive timed stations, the time the
// timetable gives it against the least time the speed limits allow and against an estimate made
// with a plain train model. Read from the facts of a build (speed limits of the cells, the
// slowdowns, the stations with their times), walking their runs: nothing is held per metre.
//
// The train model. The train is a point that starts from rest at a timed station and comes to
// rest at the next one; it passes untimed stations without stopping. It runs at the speed limit
// in force wherever it can, accelerates at a constant rate up to it and brakes at a constant
// rate so as to be at or below every lower limit (and at rest) where it begins. A cell's limit
// holds over its 50 m, from cell x 50 m on; a slowdown's speed holds from its start to its end.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "readback/scenario_facts.h"

namespace scenario::tool {

/// Rates of the plain train model, in m/s².
inline constexpr double k_default_acceleration_mps2 = 0.4;
inline constexpr double k_default_braking_mps2 = 0.5;
/// Braking from the braked-mass percentage λ of the train source: λ / 200 m/s² (100 % brakes at
/// 0.5 m/s², 135 % at 0.675 m/s²), kept between these bounds.
inline constexpr double k_braking_per_percent = 1.0 / 200.0;
inline constexpr double k_least_braking_mps2 = 0.2;
inline constexpr double k_most_braking_mps2 = 1.0;
/// A section whose scheduled time leaves less than this share of the estimate over it is tight.
inline constexpr double k_default_margin_percent = 5.0;

/// The train model as the command line gives it.
struct TrainModel {
  double acceleration_mps2 = k_default_acceleration_mps2;
  std::optional<double> braking_mps2;  // nothing: from the braked mass, else the default
  double margin_percent = k_default_margin_percent;
};

/// Where the braking rate came from.
enum class BrakingSource : std::uint8_t { given, braked_mass, default_rate };

/// The rates a computation used.
struct ResolvedModel {
  double acceleration_mps2 = k_default_acceleration_mps2;
  double braking_mps2 = k_default_braking_mps2;
  BrakingSource braking_source = BrakingSource::default_rate;
  std::int64_t braked_mass_percent = 0;  // as the table holds it (slot 84)
  double margin_percent = k_default_margin_percent;
};

/// The model's braking rate for a train of `braked_mass_percent` (0: the source gives none).
ResolvedModel resolve_model(const TrainModel& model, std::int64_t braked_mass_percent);

/// "acceleration 0.4 m/s², braking 0.675 m/s² from the braked mass of 135 %".
std::string rates_text(const ResolvedModel& model);
/// The rates and ", margin 5 %".
std::string model_text(const ResolvedModel& model);

/// A point of the estimate's speed along the line.
struct SpeedPoint {
  double metre = 0;
  double speed_kmh = 0;
};

enum class SectionVerdict : std::uint8_t { fine, tight, cannot_be_kept };

/// A stretch of a section with no way through: a speed limit (or slowdown) of 0 km/h.
struct Blocked {
  std::int64_t from_m = 0;
  std::int64_t to_m = 0;
};

/// One section between two consecutive timed stations.
struct RunningSection {
  const StationFact* from = nullptr;
  const StationFact* to = nullptr;
  std::int64_t distance_m = 0;
  std::int64_t scheduled_s = 0;  // the later time less the earlier, over midnight once
  bool over_midnight = false;
  double least_s = 0;     // at the speed limits in force throughout; infinite when blocked
  double estimate_s = 0;  // with the train model; infinite when blocked
  std::int64_t top_limit_kmh = 0;
  std::optional<Blocked> blocked;
  bool through_slowdown = false;
  SectionVerdict verdict = SectionVerdict::fine;
  std::vector<SpeedPoint> curve;  // the estimate's speed, by rising metre

  /// Scheduled less estimate: the time to spare (negative when short).
  double margin_s() const { return static_cast<double>(scheduled_s) - estimate_s; }
  /// The average speed the timetable asks for, km/h (0 when no time is given).
  double average_kmh() const;
};

/// The sections of a build, in route order.
struct RunningTimes {
  ResolvedModel model;
  std::vector<RunningSection> sections;
  std::size_t timed_stations = 0;
};

/// The sections of the facts' timed stations. The facts must outlive the result.
RunningTimes running_times(const ScenarioFacts& facts, const ResolvedModel& model);

/// The sections of a build read back: the braking rate from the braked mass its table holds.
RunningTimes running_times(const ScenarioFacts& facts, const ScenarioTable& table,
                           const TrainModel& model);

/// "52:33", "1:05:09", "-3:12"; "never" for an infinite time.
std::string duration_text(double seconds);

/// When the estimate brings the train to the section's later station: "14:41:01"; "never".
std::string estimate_clock(const RunningSection& section);

/// "cannot be kept", "tight", "fine".
const char* verdict_text(SectionVerdict verdict);

}  // namespace scenario::tool
