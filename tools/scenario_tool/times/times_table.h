#pragma once

// The table of running times in its three forms.

#include <nlohmann/json.hpp>
#include <ostream>

#include "readback/running_times.h"

namespace scenario::tool {

/// One line per section under a heading: from, to, distance, scheduled, least, estimate, margin
/// (scheduled less estimate) and the verdict, in columns.
void print_times_table(std::ostream& out, const RunningTimes& times);

/// One CSV row per section under a header row; times in seconds, "" for a section no train gets
/// through.
void print_times_csv(std::ostream& out, const RunningTimes& times);

/// The train model and the sections as JSON; an infinite time is null.
nlohmann::json times_json(const RunningTimes& times);

}  // namespace scenario::tool
