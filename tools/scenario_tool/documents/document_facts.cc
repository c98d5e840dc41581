/*
 * Gathers from a build what the driver's documents state. document_facts derives the scenario
 * facts from the track grid and the scenario table, then builds its parts in this order: the
 * stations, each paired with its logged station record; the speed changes, clipped to the route
 * and tied to nearby stations; the card rows that interleave those two; the slowdowns, placed
 * between or inside stations; and the kilometres of delayed signals. The card step reads the
 * stations and the changes, so it must come after both. The helpers turn names into capitals or
 * capital initials by way of Windows-1252 bytes, split a train code, and map kilometres back to
 * positions.
 */
#include "scenario_tool/documents/document_facts.h"

#include <algorithm>
#include <cstdlib>

#include "model/chainage.h"
#include "model/track_cell.h"
#include "platform/windows_1252.h"
#include "readback/scenario_facts.h"

namespace scenario::tool {
namespace {

// Uppercases one Windows-1252 byte. ASCII letters and the accented lowercase block move down 0x20
// to their capitals, with 0xF7 left alone. Three more letters sit 0x10 above their capitals and
// one maps separately. Every other byte is returned as it is.
char upper_1252(char c) {
  const auto b = static_cast<unsigned char>(c);
  if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) {
    return static_cast<char>(b - 0x20);
  }
  switch (b) {
    case 0x9A:
    case 0x9C:
    case 0x9E:
      return static_cast<char>(b - 0x10);  // š, œ, ž
    case 0xFF:
      return static_cast<char>(0x9F);  // ÿ
    default:
      return c;
  }
}

/// The chainage at `position`, or the position itself on a line without kilometres.
std::int64_t km_at(const Chainage& chainage, std::int64_t position) {
  return chainage.at(position).value_or(position);
}

}  // namespace

std::string DocumentFacts::km(std::int64_t km_m) {
  return km_text(km_m);
}

// Without spans the line has no kilometres, so the kilometre is taken as the position. Otherwise
// the candidate nearest `near` wins, and the first one found wins a tie because the test is
// strict. If the kilometre occurs nowhere, km_m itself is returned.
std::int64_t DocumentFacts::position_of_km(std::int64_t km_m, std::int64_t near) const {
  if (chainage.spans.empty()) {
    return km_m;
  }
  std::int64_t best = km_m;
  bool found = false;
  for (std::int64_t p : chainage.positions_of(km_m)) {
    if (!found || std::abs(p - near) < std::abs(best - near)) {
      best = p;
      found = true;
    }
  }
  return best;
}

std::string slowdown_stations(const DocumentFacts& facts, const RouteSlowdown& slowdown) {
  std::string between;
  for (std::size_t k = 0; k < slowdown.between.size(); ++k) {
    between += (k == 0 ? "" : " - ") + in_capitals(facts.stations[slowdown.between[k]].name);
  }
  return between;
}

// Example: "TX 2761" is cut at the '2', giving the category "TX " trimmed to "TX" and the number
// "2761". A code without a digit is all category with an empty number; a code starting with a
// digit has an empty category.
void split_train_code(const std::string& code, std::string& category, std::string& number) {
  const std::size_t digit = code.find_first_of("0123456789");
  std::string head = code.substr(0, digit == std::string::npos ? code.size() : digit);
  while (!head.empty() && head.back() == ' ') {
    head.pop_back();
  }
  category = head;
  number = digit == std::string::npos ? "" : code.substr(digit);
}

// Converts to Windows-1252 so that each letter is one byte for upper_1252, then converts back to
// UTF-8.
std::string in_capitals(const std::string& name) {
  std::string bytes = utf8_to_windows_1252(name);
  std::transform(bytes.begin(), bytes.end(), bytes.begin(), upper_1252);
  return windows_1252_to_utf8(bytes);
}

// Only a space starts a new word, so letters after a hyphen or an apostrophe come out lowercase:
// "ROSETO-PINETO" gives "Roseto-pineto".
std::string with_capital_initials(const std::string& name) {
  std::string bytes = utf8_to_windows_1252(name);
  bool initial = true;
  for (char& c : bytes) {
    c = initial ? upper_1252(c) : windows_1252_lower(c);
    initial = c == ' ';
  }
  return windows_1252_to_utf8(bytes);
}

DocumentFacts document_facts(const BuildState& state) {
  const ScenarioTable& table = state.scenario_table;
  const ScenarioFacts f = derive_facts(state.track_grid, table, PlanAccess{});
  DocumentFacts d;
  d.chainage = f.chainage;
  const Chainage& chainage = d.chainage;
  d.train_code = state.train_code;
  split_train_code(d.train_code, d.category, d.train_number);
  d.braked_mass_percent = table[k_general_slot].num_1;
  d.repetition_codes = table[k_train_identity_slot].num_3;

  std::vector<const LoggedRecord*> station_records;
  for (const LoggedRecord& r : state.trace.records.records()) {
    if (r.kind == RecordKind::station) {
      station_records.push_back(&r);
    }
  }
  for (const StationFact& s : f.stations) {
    RouteStation station{s.slot,    s.name,  s.position_m,
                         s.start_m, s.end_m, km_at(chainage, s.position_m),
                         s.time_s,  nullptr};
    // The n-th station record in the log is paired with slot k_first_station_slot + n. A slot
    // without such a record keeps a null record; this covers an index past the end and a slot
    // below the first, whose cast wraps to a huge index.
    const auto index = static_cast<std::size_t>(s.slot - k_first_station_slot);
    if (index < station_records.size()) {
      station.record = station_records[index];
    }
    d.stations.push_back(std::move(station));
  }

  // The limits along the route: the one in force at the first station, then each change up to
  // the last station. A change within 50 m of a station stands on the station's row.
  if (!d.stations.empty()) {
    const std::int64_t first = d.stations.front().position_m;
    const std::int64_t last = d.stations.back().position_m;
    for (const ValueRun& run : f.speed_limit) {
      // Runs are counted in cells, and multiplying by 50 gives metres on the same scale as station
      // positions, with `to` just past the last cell. Example: cells 10 to 40 give 500 to 2050.
      // With the first station at 1000 that run overlaps the route, and its change is placed at
      // 1000, the limit in force there.
      const std::int64_t from = run.first_cell * 50;
      const std::int64_t to = (run.last_cell + 1) * 50;
      if (to <= first || from > last) {
        continue;
      }
      SpeedChange change{std::max(from, first), 0, run.value, std::nullopt};
      change.km_m = km_at(chainage, change.position_m);
      for (std::size_t i = 0; i < d.stations.size(); ++i) {
        const std::int64_t apart = change.position_m - d.stations[i].position_m;
        // The bounds are strict, so a change exactly 50 m away stays on open line; the first
        // station in route order within range takes the change.
        if (apart > -50 && apart < 50) {
          change.station = i;
          break;
        }
      }
      d.top_speed_kmh = std::max(d.top_speed_kmh, run.value);
      d.changes.push_back(change);
    }
  }
  if (d.stations.empty()) {
    // No route: the top speed is the line's, up to its end.
    for (const ValueRun& run : f.speed_limit) {
      if (run.first_cell * 50 < f.line_length_m) {
        d.top_speed_kmh = std::max(d.top_speed_kmh, run.value);
      }
    }
  }
  // Walks stations and changes together, which relies on the changes being in position order.
  // Open-line changes lying before a station get rows of their own; the station's row then takes
  // the next change if that change stands at this station.
  std::size_t next_change = 0;
  for (std::size_t i = 0; i < d.stations.size(); ++i) {
    while (next_change < d.changes.size() && !d.changes[next_change].station &&
           d.changes[next_change].position_m < d.stations[i].position_m) {
      d.card.push_back({std::nullopt, next_change++});
    }
    CardLine line{i, std::nullopt};
    if (next_change < d.changes.size() && d.changes[next_change].station == i) {
      line.change = next_change++;
    }
    d.card.push_back(line);
  }

  for (const LoggedRecord& r : state.trace.records.records()) {
    // Records with fewer than three values are skipped. The three values read are the start, the
    // speed and the length, in that order.
    if (r.kind != RecordKind::slowdown || r.value_count < 3) {
      continue;
    }
    const auto value = [&](std::size_t i) { return state.trace.records.value(r, i)->value; };
    RouteSlowdown s{value(0), km_at(chainage, value(0)), value(1), value(2), {}, false, {}, &r};
    for (std::size_t i = 0; i < d.stations.size(); ++i) {
      const RouteStation& station = d.stations[i];
      // A start inside a station's extent makes the slowdown belong to that station, and a later
      // station that also contains the start replaces it. Otherwise, any station whose extent
      // overlaps [start, start + length] is listed in reaches.
      if (s.start_m >= station.start_m && s.start_m <= station.end_m) {
        s.between = {i};
        s.in_station = true;
      } else if (station.start_m <= s.start_m + s.length_m && station.end_m >= s.start_m) {
        s.reaches.push_back(i);
      }
    }
    if (!s.in_station) {
      // The last station before the start and the first after it.
      std::optional<std::size_t> before;
      std::optional<std::size_t> after;
      // Example: with stations at 1000, 5000 and 9000 and a start at 6000, before = 1 and after =
      // 2. A start ahead of every station yields only after; a start beyond every station yields
      // only before.
      for (std::size_t i = 0; i < d.stations.size(); ++i) {
        if (d.stations[i].position_m <= s.start_m) {
          before = i;
        } else if (!after) {
          after = i;
        }
      }
      for (const auto& i : {before, after}) {
        if (i) {
          s.between.push_back(*i);
        }
      }
    }
    d.slowdowns.push_back(std::move(s));
  }
  // The sort is stable, so slowdowns starting at the same point keep the order in which they were
  // logged.
  std::stable_sort(
      d.slowdowns.begin(), d.slowdowns.end(),
      [](const RouteSlowdown& a, const RouteSlowdown& b) { return a.start_m < b.start_m; });

  for (const SignalFact& s : f.signals) {
    // Only signals with a non-zero tempo are listed, by kilometre, in the order f.signals gives
    // them.
    if (s.tempo != 0) {
      d.delayed_signals_km.push_back(km_at(chainage, s.position_m));
    }
  }
  return d;
}

}  // namespace scenario::tool
