/*
 * Builds a line source and a train source as CRLF-separated text, with item counts scaled from
 * counts fixed for a 241 km line. Each section spreads its items evenly up to `usable_end`, on
 * positions rounded down to 50 m. A single `CellPlan` is shared by all point items, so the order
 * of the sections matters: location boards claim cells before speed boards, and stations and
 * slowdowns claim cells before signals. Speed boards and signals skip a taken cell, while location
 * boards skip it only when their one fixed position is already taken. Slowdowns also record quiet
 * windows that the signal pass avoids.
 */
#include "scenario_generator.h"

#include <algorithm>
#include <set>
#include <vector>

namespace scenario::bench {
namespace {

// The length in metres that the fixed counts passed to `scaled` are stated for.
constexpr std::int32_t k_reference_length = 241000;

/// Scales a count of the program's own line (241 km) to `length`, at least `minimum`.
std::int32_t scaled(std::int32_t count, std::int32_t length, std::int32_t minimum = 1) {
  // The product is formed in 64 bits so `count * length` cannot overflow; e.g. `scaled(64,
  // 120500)` is 7712000 / 241000 = 32.
  const auto n = static_cast<std::int64_t>(count) * length / k_reference_length;
  // The quotient is floored and then raised to `minimum`, so even a short line gets at least one
  // item, or two stations.
  return std::max(minimum, static_cast<std::int32_t>(n));
}

/// Cells taken by point items so far, so that every item lands on a free cell.
class CellPlan {
 public:
  // Returns false and changes nothing when the cell is already taken, so a caller can skip its
  // item.
  bool take(std::int64_t cell) { return taken_.insert(cell).second; }
  bool free(std::int64_t cell) const { return taken_.count(cell) == 0; }

 private:
  std::set<std::int64_t> taken_;
};

// Maps a position to a 50 m cell offset by one: 0 to 49 m give cell 1, and 2950 gives cell 60.
std::int64_t item_cell(std::int64_t position) {
  return position / 50 + 1;
}  // multiples of 50

std::string num(std::int64_t v) {
  return std::to_string(v);
}

}  // namespace

GeneratedSources generate_sources(std::int32_t length) {
  GeneratedSources out;
  std::string& line = out.line;
  std::string& train = out.train;
  CellPlan cells;
  const std::int32_t usable_end = length - 1000;  // items stay clear of the line's end

  line += "[generale]\r\n";
  line += "lunghezza percorso,    " + num(length) + "\r\n";
  line += "progressiva chilometrica uno,    0,    111000,    0\r\n";
  line += "progressiva chilometrica due,    0,    0,    0\r\n";
  line += "progressiva chilometrica tre,    0,    0,    0\r\n";
  line += "sfondo uno,    1\r\nsfondo due,    0\r\nsfondo tre,    0\r\n";
  line += "ripetizione segnali 4 codici,    0,    " + num(length - 2000) + "\r\n";

  line += "[curve]\r\n";
  const std::int32_t curves = scaled(64, length);
  // The step is at least 200 and rounded down to 50; at 241000 m there are 64 curves, and 240000 /
  // 65 = 3692 gives 3650.
  const std::int32_t curve_step = std::max(200, usable_end / (curves + 1)) / 50 * 50;
  for (std::int32_t i = 0; i < curves; ++i) {
    const std::int64_t start = 900 + static_cast<std::int64_t>(i) * curve_step;
    // Each span is half the step rounded to 50, capped at 1500: 3650 / 2 gives 1800, which the cap
    // makes 1500.
    const std::int64_t span = std::min<std::int64_t>(curve_step / 2 / 50 * 50, 1500);
    // A curve that would reach `usable_end` ends the section; the curves after it would lie
    // further still.
    if (start + span >= usable_end) {
      break;
    }
    // The curve name alternates `s` and `d` and its digit cycles 1 to 5; its span is written as at
    // least 100.
    line += std::string("curva") + (i % 2 == 0 ? "s" : "d") + num(1 + i % 5) + ",  " + num(start) +
            ",  " + num(std::max<std::int64_t>(span, 100)) + "\r\n";
  }

  line += "[pendenze]\r\n";
  const std::int32_t gradients = scaled(25, length);
  // At the reference length, 25 gradients give 240000 / 26 = 9230, so the step is 9200; the values
  // `i % 7 - 3` run from -3 to 3.
  const std::int32_t gradient_step = std::max(100, usable_end / (gradients + 1)) / 50 * 50;
  for (std::int32_t i = 1; i <= gradients; ++i) {
    line += "pendenza,  " + num(static_cast<std::int64_t>(i) * gradient_step) + ",   " +
            num(i % 7 - 3) + "\r\n";
  }

  // Point items of the line: location boards first (they take table slots), then speed boards.
  const std::int32_t location_boards = std::min(scaled(2, length), 8);
  const std::int32_t speed_boards = std::min(scaled(51, length), 400);
  std::vector<std::string> location_lines;
  for (std::int32_t i = 1; i <= location_boards; ++i) {
    // Each board is placed at an even fraction of `usable_end`, floored to 50, plus 50; with 2
    // boards the first is at 80050, in cell 1602.
    const std::int64_t p =
        static_cast<std::int64_t>(usable_end) * i / (location_boards + 1) / 50 * 50 + 25 * 2;
    // The text is buffered for `[indicazioni]`, but the cell is taken now so that the speed boards
    // further down yield to it.
    if (cells.take(item_cell(p))) {
      // The label is 111 plus the kilometres, then the metres: position 80050 gives "(Km 191+50)".
      location_lines.push_back("cartello_indicatore,  " + num(p) + ",   (Km " +
                               num(111 + p / 1000) + "+" + num(p % 1000) + ")\r\n");
    }
  }

  line += "[montagne]\r\n";
  const std::int32_t mountains = std::min(scaled(2, length), 80);
  for (std::int32_t i = 1; i <= mountains; ++i) {
    const std::int64_t start =
        static_cast<std::int64_t>(usable_end) * i / (mountains + 1) / 50 * 50;
    // Each mountain spans 2000 m from its start.
    line += "montagna,   " + num(start) + ",  " + num(start + 2000) + ",  11\r\n";
  }

  line += "[cartelli]\r\n";
  // At the reference length, 51 boards give 240000 / 52 = 4615, so the step is 4600.
  const std::int64_t board_step =
      std::max<std::int64_t>(150, usable_end / (speed_boards + 1)) / 50 * 50;
  // A board whose cell a location board already holds is dropped rather than moved.
  for (std::int64_t p = 2950; p < usable_end; p += board_step) {
    if (!cells.take(item_cell(p))) {
      continue;
    }
    line += "indicatori_vmax,  " + num(p) + ",  140,  160,  170,  0,  140,  160,  170,  0\r\n";
  }

  line += "[indicazioni]\r\n";
  for (const std::string& l : location_lines) {
    line += l;
  }
  line += "[fine]\r\n";

  // Train source.
  train += "[generale]\r\nnumero vetture,    12\r\npercentuale massa frenata,    135\r\n";
  train += "sabbia,    60\r\norologio,    14              2             45 \r\n";
  train += "[aderenze]\r\naderenza,   0,    100\r\n[vel_limite]\r\n";
  // At the reference length, 29 limits give 240000 / 29 = 8275, so the step is 8250; the speeds
  // cycle through 100 to 180 in steps of 10.
  const std::int32_t limits = scaled(29, length);
  const std::int64_t limit_step = std::max<std::int64_t>(100, usable_end / limits) / 50 * 50;
  for (std::int32_t i = 0; i < limits; ++i) {
    train += "velocita,  " + num(i * limit_step) + ",   " + num(100 + (i % 9) * 10) + "\r\n";
  }

  // Stations: at most 78 less one per location board, spread evenly, type 12 of 400 metres.
  train += "[stazioni]\r\n";
  // There are always at least 2 stations, and at most 78 less the location boards; since those are
  // capped at 8, the divisor below is never zero.
  const std::int32_t stations = std::min(scaled(35, length, 2), 78 - location_boards);
  const std::int64_t station_step = std::max<std::int64_t>(1000, usable_end / stations) / 50 * 50;
  for (std::int32_t i = 0; i < stations; ++i) {
    // A station is placed only if 1000 m of usable line remain after it; otherwise the rest are
    // dropped.
    const std::int64_t p = 1000 + i * station_step;
    if (p + 1000 > usable_end) {
      break;
    }
    // For example, p = 1000 gives `end_cell` 24, so cell 23 is taken; the result of `take` is
    // ignored, so no station is skipped.
    const std::int64_t end_cell = (p + 200) / 50;
    cells.take(end_cell - 1);  // the station marker is written whatever the cell holds
    train += "stazione,  " + num(p) + ", 12,  400,  0, 0, 0,  1,1,0,  4,1,1,    0,  14, " +
             num(i % 60) + ", 0, STAZIONE " + num(i + 1) + "\r\n";
  }

  // Slowdowns: one per 241 km, each with a quiet stretch of line around it.
  train += "[rallentamenti]\r\n";
  const std::int32_t slowdowns = scaled(1, length);
  std::vector<std::pair<std::int64_t, std::int64_t>> quiet;
  for (std::int32_t i = 1; i <= slowdowns; ++i) {
    // At the reference length, the one slowdown lands at 240000 / 2 + 1050 = 121050.
    const std::int64_t x =
        static_cast<std::int64_t>(usable_end) * i / (slowdowns + 1) / 50 * 50 + 1050;
    // For x = 121050 these cells are 2398, 2422, 2426, 2397, 2396, 2395 and 2394.
    const std::int64_t cells_needed[] = {
        item_cell(x - 1200), item_cell(x),        item_cell(x + 200), (x - 1200) / 50,
        (x - 1200) / 50 - 1, (x - 1200) / 50 - 2, (x - 1200) / 50 - 3};
    bool room = true;
    // The whole window, from 25 cells before the warning to 15 cells after the end, must be free,
    // or the slowdown is skipped; for x = 121050 that is cells 2372 to 2441.
    for (std::int64_t c = (x - 1200) / 50 - 25; c <= item_cell(x + 200) + 15; ++c) {
      room = room && cells.free(c);
    }
    if (!room) {
      continue;
    }
    for (std::int64_t c : cells_needed) {
      cells.take(c);
    }
    // The window is kept so that signals stay out of it even on cells that `take` left free.
    quiet.emplace_back((x - 1200) / 50 - 25, item_cell(x + 200) + 15);
    train += "rallentamento,  " + num(x) + ",    60,  200, 0,  1,  60\r\n";
  }

  // Signals: proportional to the program's 120, on free cells outside the slowdowns' stretches.
  train += "[segnali]\r\n";
  // At the reference length, 120 signals give 240000 / 121 = 1983, so the step is 1950.
  const std::int32_t signals = scaled(120, length);
  const std::int64_t signal_step =
      std::max<std::int64_t>(200, usable_end / (signals + 1)) / 50 * 50;
  for (std::int64_t p = 2000; p < usable_end; p += signal_step) {
    std::int64_t position = p;
    // A taken cell is passed over in 50 m steps, stopping 100 m short of the next slot, so signals
    // cannot pile into one slot.
    while (position < p + signal_step - 100 && !cells.free(item_cell(position))) {
      position += 50;
    }
    const std::int64_t cell = item_cell(position);
    const bool in_quiet = std::any_of(quiet.begin(), quiet.end(), [&](const auto& q) {
      return cell >= q.first && cell <= q.second;
    });
    // The signal is skipped when it falls in a quiet window or when no free cell was found before
    // the limit.
    if (in_quiet || !cells.take(cell)) {
      continue;
    }
    train += "segnale,  " + num(position) + ",   2, 4, 1,  0, 0,    1,  3,1,0, 0\r\n";
  }
  train += "[codici]\r\n[fine]\r\n";
  return out;
}

}  // namespace scenario::bench
