/*
 * Renders a set of running times in three forms: an aligned text table, CSV rows and a JSON
 * document. Each form walks `times.sections` in order. The text table first builds every cell, the
 * header included, so that it can size each column by its widest cell and then pad. CSV and JSON
 * round finite seconds to a tenth and write an infinite time as an empty cell or null. Both also
 * dereference each section's `from` and `to` times, so every section they get needs a time at both
 * ends.
 */
#include "scenario_tool/times/times_table.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "readback/describe.h"
#include "readback/display_text.h"
#include "readback/scenario_place.h"

namespace scenario::tool {
namespace {

using json = nlohmann::json;

/// Characters of a UTF-8 text, for the columns.
std::size_t width_of(const std::string& text) {
  // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so accented names line up.
  // For example, "Zürich" is 7 bytes, but the second byte of "ü" (0xBC) is a continuation byte, so
  // its width is 6.
  std::size_t n = 0;
  for (char c : text) {
    n += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
  }
  return n;
}

std::string padded(const std::string& text, std::size_t width, bool right) {
  const std::size_t w = width_of(text);
  // The fill is empty when the text is already as wide as the column, so padding never cuts text
  // short.
  const std::string fill(w < width ? width - w : 0, ' ');
  return right ? fill + text : text + fill;
}

std::string signed_duration(double seconds) {
  const std::string text = duration_text(seconds);
  // The finite check comes first because `llround` has no defined result for an infinite value.
  // The plus is added only when the margin rounds to a positive whole second: 12.6 s gets "+", 0.4
  // s does not.
  return std::isfinite(seconds) && std::llround(seconds) > 0 ? "+" + text : text;
}

/// Seconds to a tenth, for CSV and JSON.
double tenths(double seconds) {
  // For example, 12.345 s becomes 123.45, rounds to 123 and comes back as 12.3 s.
  return std::round(seconds * 10) / 10;
}

std::string seconds_cell(double seconds) {
  // A section no train gets through has an infinite time and gets an empty cell, as does NaN.
  if (!std::isfinite(seconds)) {
    return "";
  }
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.1f", tenths(seconds));
  return buffer;
}

json seconds_json(double seconds) {
  // A non-finite time becomes JSON null; any other time is rounded to a tenth.
  return std::isfinite(seconds) ? json(tenths(seconds)) : json(nullptr);
}

const char* verdict_code(SectionVerdict verdict) {
  // Both `fine` and any value not listed in the switch fall through to the "fine" code.
  switch (verdict) {
    case SectionVerdict::cannot_be_kept:
      return "cannot-be-kept";
    case SectionVerdict::tight:
      return "tight";
    case SectionVerdict::fine:
      break;
  }
  return "fine";
}

const char* braking_source_name(BrakingSource source) {
  // Both `default_rate` and any value not listed in the switch fall through to "default".
  switch (source) {
    case BrakingSource::given:
      return "given";
    case BrakingSource::braked_mass:
      return "braked mass";
    case BrakingSource::default_rate:
      break;
  }
  return "default";
}

}  // namespace

void print_times_table(std::ostream& out, const RunningTimes& times) {
  // The model line is written even when there is nothing to time.
  out << "train model: " << model_text(times.model) << '\n';
  if (times.sections.empty()) {
    // Explains why the table is empty and gives the count of timed stations, in the singular for
    // exactly one.
    out << "no section to time: " << times.timed_stations
        << (times.timed_stations == 1 ? " station has" : " stations have")
        << " a time (a section lies between two consecutive timed stations; 0, 0, 0 is no "
           "time)\n";
    return;
  }
  // Eight columns; the last one holds the verdict and has an empty header.
  const std::vector<std::string> head = {"from",  "to",       "distance", "scheduled",
                                         "least", "estimate", "margin",   ""};
  // The header is row 0, so its labels count toward the column widths.
  std::vector<std::vector<std::string>> rows = {head};
  for (const RunningSection& s : times.sections) {
    rows.push_back({shown(s.from->name), shown(s.to->name), metres_text(s.distance_m) + " m",
                    duration_text(static_cast<double>(s.scheduled_s)), duration_text(s.least_s),
                    duration_text(s.estimate_s), signed_duration(s.margin_s()),
                    verdict_text(s.verdict)});
  }
  // Holds the widest cell of each column over all rows, measured in code points.
  std::vector<std::size_t> widths(head.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], width_of(row[i]));
    }
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Names to the left, numbers to the right.
      line += (i == 0 ? "" : "  ") + padded(row[i], widths[i], i >= 2 && i + 1 < row.size());
    }
    // Drops the padding that the left-aligned verdict column, or an empty header cell, leaves at
    // the end of a line.
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    out << line << '\n';
  }
}

void print_times_csv(std::ostream& out, const RunningTimes& times) {
  // Thirteen columns, in the same order as each row below.
  out << "from,to,from_m,to_m,distance_m,from_time,to_time,scheduled_s,least_s,estimate_s,"
         "margin_s,top_limit_kmh,verdict\n";
  for (const RunningSection& s : times.sections) {
    // Names are quoted; positions, distance and the whole-second schedule are written raw. The
    // three computed times go through `seconds_cell`, so an infinite one leaves an empty field.
    out << csv_quoted(shown(s.from->name)) << ',' << csv_quoted(shown(s.to->name)) << ','
        << s.from->position_m << ',' << s.to->position_m << ',' << s.distance_m << ','
        << clock_text(*s.from->time_s) << ',' << clock_text(*s.to->time_s) << ',' << s.scheduled_s
        << ',' << seconds_cell(s.least_s) << ',' << seconds_cell(s.estimate_s) << ','
        << seconds_cell(s.margin_s()) << ',' << s.top_limit_kmh << ',' << verdict_code(s.verdict)
        << '\n';
  }
}

json times_json(const RunningTimes& times) {
  const ResolvedModel& m = times.model;
  json sections = json::array();
  for (const RunningSection& s : times.sections) {
    // Unlike the table and the CSV, names go in as stored, without `shown`. Slots and the
    // over-midnight flag appear only in this form.
    sections.push_back({{"from", s.from->name},
                        {"to", s.to->name},
                        {"from_slot", s.from->slot},
                        {"to_slot", s.to->slot},
                        {"from_m", s.from->position_m},
                        {"to_m", s.to->position_m},
                        {"distance_m", s.distance_m},
                        {"from_time", clock_text(*s.from->time_s)},
                        {"to_time", clock_text(*s.to->time_s)},
                        {"scheduled_s", s.scheduled_s},
                        {"over_midnight", s.over_midnight},
                        {"least_s", seconds_json(s.least_s)},
                        {"estimate_s", seconds_json(s.estimate_s)},
                        {"margin_s", seconds_json(s.margin_s())},
                        {"top_limit_kmh", s.top_limit_kmh},
                        {"through_slowdown", s.through_slowdown},
                        {"verdict", verdict_code(s.verdict)}});
  }
  // The resolved train model, including where its braking rate came from, sits next to the
  // sections and the count of timed stations.
  return {{"train_model",
           {{"acceleration_mps2", m.acceleration_mps2},
            {"braking_mps2", m.braking_mps2},
            {"braking_from", braking_source_name(m.braking_source)},
            {"braked_mass_percent", m.braked_mass_percent},
            {"margin_percent", m.margin_percent}}},
          {"timed_stations", times.timed_stations},
          {"sections", std::move(sections)}};
}

}  // namespace scenario::tool
