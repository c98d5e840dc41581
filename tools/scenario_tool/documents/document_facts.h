#pragma once

// What the driver's three documents say about a scenario, as its sources give it: the train,
// the stations with their kilometres and times and the speed changes along the route, the
// slowdowns, and the facts the notes tell. `documents` writes them; `check --documents` compares
// documents written by hand with them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/build_state.h"
#include "model/chainage.h"
#include "model/record_log.h"

namespace scenario::tool {

/// A station of the route.
struct RouteStation {
  int slot = 0;
  std::string name;  // UTF-8, as the train source spells it
  std::int64_t position_m = 0;
  std::int64_t start_m = 0;  // the extent
  std::int64_t end_m = 0;
  std::int64_t km_m = 0;               // the chainage at its position
  std::optional<std::int64_t> time_s;  // none for a time of 0, 0, 0
  const LoggedRecord* record = nullptr;
};

/// A change of the speed limit along the route (the first: the limit at the first station).
struct SpeedChange {
  std::int64_t position_m = 0;
  std::int64_t km_m = 0;
  std::int64_t speed_kmh = 0;
  std::optional<std::size_t> station;  // the station it stands at, when within 50 m of it
};

/// A slowdown, with the stations it lies between (or the one it starts in).
struct RouteSlowdown {
  std::int64_t start_m = 0;
  std::int64_t km_m = 0;
  std::int64_t speed_kmh = 0;
  std::int64_t length_m = 0;
  std::vector<std::size_t> between;  // one or two stations (indices into `stations`)
  bool in_station = false;           // starts inside the station `between` names
  std::vector<std::size_t> reaches;  // stations whose extent it reaches into (prescription B)
  const LoggedRecord* record = nullptr;
};

/// One row of the train card, in route order: a station (with its speed change, if any), or a
/// speed change on open line.
struct CardLine {
  std::optional<std::size_t> station;
  std::optional<std::size_t> change;
};

struct DocumentFacts {
  std::string train_code;    // "TX 2761"
  std::string category;      // "TX": its letters before the number
  std::string train_number;  // "2761"
  std::vector<RouteStation> stations;
  std::vector<SpeedChange> changes;
  std::vector<CardLine> card;
  std::vector<RouteSlowdown> slowdowns;
  std::int64_t braked_mass_percent = 0;
  std::int64_t repetition_codes = 0;             // 4, 9, or 0 without signal repetition
  std::int64_t top_speed_kmh = 0;                // the highest limit along the route
  std::vector<std::int64_t> delayed_signals_km;  // signals with an opening delay, by kilometre
  Chainage chainage;

  /// The position where the line reads `km_m`, the one nearest `near` when several do (on a
  /// line without kilometres, `km_m` itself).
  std::int64_t position_of_km(std::int64_t km_m, std::int64_t near) const;

  /// The chainage text of a kilometre in metres ("324.950").
  static std::string km(std::int64_t km_m);
};

/// The facts of a build: its scenario table, grid and log of records.
DocumentFacts document_facts(const BuildState& state);

/// The stations a slowdown lies between (or the one it starts in) in capitals, as the slowdown
/// order names them: "ROSETO - PINETO".
std::string slowdown_stations(const DocumentFacts& facts, const RouteSlowdown& slowdown);

/// "TX 2761" as the category "TX" and the number "2761": the letters before the first digit,
/// and the rest.
void split_train_code(const std::string& code, std::string& category, std::string& number);

/// A station name in capitals ("Città" as "CITTÀ"), and in words each with a capital initial
/// ("PESCARA CENTRALE" as "Pescara Centrale"). UTF-8 in and out.
std::string in_capitals(const std::string& name);
std::string with_capital_initials(const std::string& name);

}  // namespace scenario::tool
