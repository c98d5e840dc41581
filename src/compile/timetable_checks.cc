// Station and clock times: each field within the day's range, and times that rise along the
// route (equal times pass; one step back past midnight is the day's rollover).

#include <optional>
#include <string>

#include "compile/scenario_check_context.h"

namespace scenario {
namespace {

/// A step back of more than half a day is read as the clock passing midnight.
constexpr std::int64_t k_rollover_step_s = 12 * 3600;

/// A time written as hours, minutes, seconds at values `first` to `first + 2` of a record.
struct WrittenTime {
  const LoggedRecord* record = nullptr;
  std::size_t first = 0;
  std::int64_t seconds = 0;
  std::string who;  // "the clock", "stazione ANCONA"
};

/// Warns about each field outside the day's range; true when all three lie within it.
bool check_fields(ScenarioCheck& check, const WrittenTime& t) {
  struct Field {
    const char* name;
    std::int64_t most;
  };
  static constexpr Field k_fields[] = {{"hour", 23}, {"minute", 59}, {"second", 59}};
  bool in_range = true;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int64_t v = check.value(*t.record, t.first + i);
    if (v >= 0 && v <= k_fields[i].most) {
      continue;
    }
    in_range = false;
    std::string message = t.who + ": " + k_fields[i].name + " " + std::to_string(v) +
                          " lies outside 0 to " + std::to_string(k_fields[i].most);
    if (i == 0) {
      message +=
          "; a time after midnight is written from 0 on (0, 30, 0 for half past midnight), and "
          "the times along the route may step back past midnight once";
    } else {
      message += ", so the time reads as " + clock_text(t.seconds);
    }
    check.add(Finding::time_range, *t.record, t.first + i, message);
  }
  return in_range;
}

}  // namespace

void check_times(ScenarioCheck& check) {
  // The clock first, then the stations with a time, in route order; 0, 0, 0 is no time.
  std::vector<WrittenTime> times;
  for (const LoggedRecord* clock : check.records_of(RecordKind::clock)) {
    const std::int64_t s = std::int64_t{check.value(*clock, 0)} * 3600 +
                           std::int64_t{check.value(*clock, 1)} * 60 + check.value(*clock, 2);
    WrittenTime t{clock, 0, s, "orologio: the clock"};
    if (check_fields(check, t) && s != 0) {
      times.push_back(t);
    }
  }
  // A clock given twice: the last one counts.
  if (times.size() > 1) {
    times.erase(times.begin(), times.end() - 1);
  }
  int slot = 0;
  for (const LoggedRecord* station : check.records_of(RecordKind::station)) {
    ++slot;
    const std::int64_t s = std::int64_t{check.value(*station, 13)} * 3600 +
                           std::int64_t{check.value(*station, 14)} * 60 + check.value(*station, 15);
    if (check.value(*station, 13) == 0 && check.value(*station, 14) == 0 &&
        check.value(*station, 15) == 0) {
      continue;
    }
    WrittenTime t{station, 13, s, "stazione " + check.station_name(slot)};
    if (check_fields(check, t)) {
      times.push_back(t);
    }
  }

  // One step back of more than half a day is the clock passing midnight; after it the times
  // go on rising from there.
  bool rolled_over = false;
  for (std::size_t i = 1; i < times.size(); ++i) {
    const WrittenTime& previous = times[i - 1];
    const WrittenTime& t = times[i];
    const std::int64_t previous_time = previous.seconds;
    if (t.seconds >= previous_time) {
      continue;
    }
    if (!rolled_over && previous_time - t.seconds > k_rollover_step_s) {
      rolled_over = true;
      continue;
    }
    const bool clock_first = previous.record->kind == RecordKind::clock;
    std::string message =
        clock_first
            ? t.who + " at " + clock_text(t.seconds) + " comes before the clock's start at " +
                  clock_text(previous_time) +
                  ": the clock may equal the first timed station's "
                  "time, not follow it"
            : t.who + " at " + clock_text(t.seconds) + " is earlier than " + previous.who + " at " +
                  clock_text(previous_time) +
                  ", the timed station before it: times must not fall back along the route (one "
                  "step back past midnight, such as 23:50 to 0:10, is the day's rollover, not a "
                  "mistake)";
    Diagnostic& d = check.add(Finding::time_falls_back, *t.record, t.first, message);
    d.related.push_back(check.related(*previous.record, previous.first,
                                      clock_first ? "the clock" : "the timed station before"));
  }
}

}  // namespace scenario
