/*
 * Checks the author's train card, slowdown order and notes against facts taken from the sources,
 * producing diagnostics placed at the offending cell's line and columns. The card check is a chain
 * of passes over shared `CardCheck` state. `stations` fills station_of_row and on_card,
 * `place_rows` turns those and the kilometres into positions and reach, and the order, kilometre,
 * time and speed passes read them. The order check pairs rows with slowdowns by kilometre first
 * and then in route order. The notes check reads the title, the repetition codes and the braked
 * mass.
 */
#include "scenario_tool/documents/document_check.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "model/chainage.h"
#include "readers/keyword_check.h"
#include "scenario_tool/documents/document_names.h"
#include "scenario_tool/documents/document_render.h"
#include "writers/layout_text.h"
#include "writers/slowdown_order_layout.h"
#include "writers/train_card_layout.h"

namespace scenario::tool {
namespace {

std::string km(std::int64_t m) {
  return DocumentFacts::km(m);
}

std::int64_t distance(std::int64_t a, std::int64_t b) {
  // Absolute difference, used for every kilometre, position and time tolerance.
  return a > b ? a - b : b - a;
}

/// The part of a cell's text from byte `begin` to `end`, at its columns.
ReadCell part_of(const ReadCell& cell, std::size_t begin, std::size_t end) {
  // Columns are counted in characters from the cell's start, and a part's last column is never
  // before its first, even when the part is empty.
  ReadCell part = cell;
  part.text = cell.text.substr(begin, end - begin);
  part.column =
      cell.column + static_cast<std::int32_t>(character_count(cell.text.substr(0, begin)));
  part.last_column =
      part.column +
      std::max<std::int32_t>(static_cast<std::int32_t>(character_count(part.text)), 1) - 1;
  return part;
}

/// A cell's text as a message quotes it.
std::string written(const ReadCell& cell) {
  return cell.empty() ? std::string("an empty cell") : cell.text;
}

/// A cell as the place of a finding in document `kind`.
Diagnostic& add(Diagnostics& out, SourceKind kind, Finding finding, const ReadCell& cell,
                std::int32_t line, std::string message) {
  // The cell's own line is used when it has one; otherwise the caller's line stands.
  Diagnostic d = make_finding(finding, SourcePlace{kind, cell.line > 0 ? cell.line : line},
                              cell.column, std::move(message));
  d.last_column = cell.last_column;
  out.push_back(std::move(d));
  return out.back();
}

RelatedPlace related(SourceKind kind, const ReadCell& cell, std::int32_t line,
                     std::string message) {
  return {SourcePlace{kind, cell.line > 0 ? cell.line : line}, cell.column, cell.last_column,
          std::move(message)};
}

bool is_placeholder(const std::string& text) {
  // A cell holding "xxx" is a placeholder and never counts as differing.
  return text.find("xxx") != std::string::npos;
}

/// A whole number at the start of `text` ("135%" gives 135).
std::optional<std::int64_t> leading_number(const std::string& text) {
  std::int64_t value = 0;
  std::size_t i = 0;
  // At most nine digits are read, so the value cannot overflow: "1234567890" gives 123456789, and
  // "%5" gives none.
  for (; i < text.size() && i < 9 && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return i == 0 ? std::nullopt : std::optional<std::int64_t>(value);
}

/// The times of a time cell ("14.52 - 14.55"), in seconds after midnight.
std::vector<std::int64_t> times_in(const std::string& text) {
  std::vector<std::int64_t> times;
  // A time is one or two digits, then '.' or ':', then two digits; seconds are never read. "14.52
  // - 14.55" gives 53520 and 53700. Text that does not fit skips a run of digits or one character.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      ++j;
    }
    if (j > i && j - i <= 2 && j + 2 < text.size() && (text[j] == '.' || text[j] == ':') &&
        std::isdigit(static_cast<unsigned char>(text[j + 1])) &&
        std::isdigit(static_cast<unsigned char>(text[j + 2]))) {
      times.push_back(std::stoll(text.substr(i, j - i)) * 3600 +
                      std::stoll(text.substr(j + 1, 2)) * 60);
      i = j + 3;
    } else {
      i = j > i ? j : i + 1;
    }
  }
  return times;
}

bool looks_like_station(const std::string& place) {
  // Only all-capital text with at least one letter qualifies; digits and punctuation are ignored,
  // and any lower-case letter rejects it.
  bool letter = false;
  for (char c : place) {
    if (std::islower(static_cast<unsigned char>(c))) {
      return false;
    }
    letter = letter || std::isupper(static_cast<unsigned char>(c));
  }
  return letter;
}

/// The rows in the longest run of rising stations (a longest increasing subsequence).
std::vector<bool> in_route_order(const std::vector<std::size_t>& stations) {
  // This is a quadratic longest strictly increasing subsequence, with `previous` equal to n
  // marking a run's start. For stations [0, 2, 1, 3], rows 0, 2 and 3 are kept, so row 1 is the
  // one named out of order.
  const std::size_t n = stations.size();
  std::vector<std::size_t> length(n, 1), previous(n, n);
  std::size_t best = n;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      // Of equal runs, the one through the later rows is kept: of two rows swapped, the first
      // is named out of order.
      if (stations[j] < stations[i] && length[j] + 1 >= length[i]) {
        length[i] = length[j] + 1;
        previous[i] = j;
      }
    }
    // Ties favour the later row, in keeping with the rule above.
    if (best == n || length[i] >= length[best]) {
      best = i;
    }
  }
  std::vector<bool> kept(n, false);
  // Walks back from the best row; for empty input `best` stays n and nothing is kept.
  for (std::size_t i = best; i < n; i = previous[i]) {
    kept[i] = true;
  }
  return kept;
}

// The passes must run in the order `check_card` calls them, since each reads fields an earlier one
// filled.
struct CardCheck {
  const DocumentFacts& facts;
  const ReadCard& card;
  Diagnostics out;
  std::vector<std::optional<std::size_t>> station_of_row;  // per row
  std::vector<bool> on_card;                               // per station of the sources
  std::vector<std::optional<std::int64_t>> positions;      // per row: where it stands, if known
  std::vector<std::int64_t> reach;  // per row: the furthest position of the rows up to it

  void heads() {
    // Origin and destination are empty without stations; the route checks below are then skipped.
    const std::string origin =
        facts.stations.empty() ? "" : with_capital_initials(facts.stations.front().name);
    const std::string destination =
        facts.stations.empty() ? "" : with_capital_initials(facts.stations.back().name);
    for (const ReadCardHead& h : card.heads) {
      const auto differs = [](const ReadCell& cell, const std::string& expected) {
        return !cell.empty() && !is_placeholder(cell.text) &&
               normalised(cell.text) != normalised(expected);
      };
      if (differs(h.train_number, facts.train_number)) {
        add(out, SourceKind::train_card, Finding::document_heading, h.train_number, 0,
            "the train number is " + facts.train_number + " (train code " + facts.train_code +
                "), not " + h.train_number.text);
      }
      // An empty category in the facts means the sources give none, so nothing is compared.
      if (differs(h.category, facts.category) && !facts.category.empty()) {
        add(out, SourceKind::train_card, Finding::document_heading, h.category, 0,
            "the train's category is " + facts.category + " (train code " + facts.train_code +
                "), not " + h.category.text);
      }
      // Without stations the sources give no route to compare the heads' with.
      const bool route = !facts.stations.empty();
      if (route && differs(h.origin, origin) &&
          !names_station(h.origin.text, origin, k_card_route_width)) {
        add(out, SourceKind::train_card, Finding::document_heading, h.origin, 0,
            "the train starts at " + origin + " (the first station), not " + h.origin.text);
      }
      if (route && differs(h.destination, destination) &&
          !names_station(h.destination.text, destination, k_card_route_width)) {
        add(out, SourceKind::train_card, Finding::document_heading, h.destination, 0,
            "the train ends at " + destination + " (the last station), not " + h.destination.text);
      }
      const auto braked = leading_number(h.braked_mass.text);
      // Only the cell's leading number is compared, and a braked mass of 0 in the facts means none
      // is known.
      if (braked && facts.braked_mass_percent != 0 && *braked != facts.braked_mass_percent) {
        add(out, SourceKind::train_card, Finding::document_heading, h.braked_mass, 0,
            "the braked mass is " + std::to_string(facts.braked_mass_percent) +
                "% in the train source, not " + h.braked_mass.text);
      }
    }
  }

  void stations() {
    const std::vector<ReadCardRow>& rows = card.rows;
    // The first pass pairs each row with the first unused station whose name it names, so no
    // station is matched twice. Rows that stay unmatched become candidates for the fuzzy pass when
    // they have a time or read as all capitals.
    station_of_row.assign(rows.size(), std::nullopt);
    on_card.assign(facts.stations.size(), false);
    std::vector<bool>& used = on_card;
    std::vector<std::size_t> candidates;  // rows that read as stations
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const ReadCardRow& row = rows[r];
      bool matched = false;
      for (std::size_t s = 0; s < facts.stations.size() && !row.place.empty(); ++s) {
        if (!used[s] && names_station(row.place.text, facts.stations[s].name)) {
          station_of_row[r] = s;
          used[s] = true;
          matched = true;
          break;
        }
      }
      if (!matched && !row.place.empty() &&
          (!row.time.empty() || looks_like_station(row.place.text))) {
        candidates.push_back(r);
      }
    }
    // Rows that name no station: a station spelt otherwise, or one the sources do not have.
    for (std::size_t r : candidates) {
      const ReadCardRow& row = rows[r];
      const std::string written = normalised(row.place.text);
      std::optional<std::size_t> nearest;
      std::size_t nearest_distance = 0;
      // No station's name is near a text of a hundred letters: the distance is not computed.
      constexpr std::size_t k_longest_compared = 100;
      // The nearest unused station by edit distance is taken, with ties keeping the earliest. It
      // is accepted within max(2, a quarter of the characters), so a 12-character name allows 3.
      for (std::size_t s = 0; s < facts.stations.size() && written.size() <= k_longest_compared;
           ++s) {
        const std::size_t d = edit_distance(written, normalised(facts.stations[s].name));
        if (!used[s] && (!nearest || d < nearest_distance)) {
          nearest = s;
          nearest_distance = d;
        }
      }
      const std::size_t allowed = std::max<std::size_t>(2, character_count(written) / 4);
      if (nearest && nearest_distance <= allowed) {
        used[*nearest] = true;
        station_of_row[r] = *nearest;
        add(out, SourceKind::train_card, Finding::document_station_name, row.place, row.line,
            row.place.text + " is spelt " + in_capitals(facts.stations[*nearest].name) +
                " in the train source");
        continue;
      }
      // A name at the kilometre of a station the card lacks stands in its place: one finding.
      if (const std::optional<std::size_t> there = unused_station_at(row.km, used)) {
        used[*there] = true;
        station_of_row[r] = *there;
        const RouteStation& station = facts.stations[*there];
        add(out, SourceKind::train_card, Finding::document_station_extra, row.place, row.line,
            row.place.text + " is no station of the train source, which has " +
                in_capitals(station.name) + " at km " + km(station.km_m));
        continue;
      }
      add(out, SourceKind::train_card, Finding::document_station_extra, row.place, row.line,
          row.place.text + " is no station of the train source" +
              (nearest ? " (the nearest name: " + in_capitals(facts.stations[*nearest].name) + ")"
                       : std::string()));
    }
  }

  /// The station not yet on the card whose kilometre a row's kilometre names.
  std::optional<std::size_t> unused_station_at(const ReadCell& km_cell,
                                               const std::vector<bool>& used) const {
    // Returns the first unused station, in source order, whose kilometre is within
    // k_km_tolerance_m of the row's; an unreadable kilometre gives none.
    const auto written = read_km(km_cell.text);
    for (std::size_t s = 0; written && s < facts.stations.size(); ++s) {
      if (!used[s] && distance(*written, facts.stations[s].km_m) <= k_km_tolerance_m) {
        return s;
      }
    }
    return std::nullopt;
  }

  /// Where each row stands along the line, once its stations are known: its station's
  /// position, or its kilometre's (the one nearest the rows before it when the line reads a
  /// kilometre twice).
  void place_rows() {
    // `last` carries the latest known position so that `position_of_km` can choose among repeated
    // kilometres. The first row with a kilometre uses its own value as the hint. `reach` is a
    // running maximum, so it never falls, which `row_after`'s binary search needs. Rows before any
    // known position keep the int64 minimum.
    std::optional<std::int64_t> last;
    std::int64_t furthest = std::numeric_limits<std::int64_t>::min();
    for (std::size_t r = 0; r < card.rows.size(); ++r) {
      std::optional<std::int64_t> p;
      if (station_of_row[r]) {
        p = facts.stations[*station_of_row[r]].position_m;
      } else if (const auto written = read_km(card.rows[r].km.text)) {
        p = facts.position_of_km(*written, last.value_or(*written));
      }
      last = p ? p : last;
      furthest = p ? std::max(furthest, *p) : furthest;
      positions.push_back(p);
      reach.push_back(furthest);
    }
  }

  /// The first row that stands beyond `position`, or the last row; null on a card without rows.
  const ReadCardRow* row_after(std::int64_t position) const {
    if (card.rows.empty()) {
      return nullptr;
    }
    // For reach [100, 300, 300, 900] and position 300, upper_bound gives row 3, the first to reach
    // past it.
    const auto at = std::upper_bound(reach.begin(), reach.end(), position);
    return at == reach.end() ? &card.rows.back()
                             : &card.rows[static_cast<std::size_t>(at - reach.begin())];
  }

  bool rows_reach_beyond(std::int64_t position) const {
    return !reach.empty() && reach.back() > position;
  }

  /// The text that names a row in a message: its place, or its kilometre.
  static const ReadCell& name_cell(const ReadCardRow& row) {
    // A row with an empty place but a kilometre is named by its kilometre.
    return row.place.empty() && !row.km.empty() ? row.km : row.place;
  }

  void order_and_missing() {
    const std::vector<ReadCardRow>& rows = card.rows;
    const std::vector<bool>& used = on_card;
    std::vector<std::size_t> matched_rows;
    // `order` holds station indices of matched rows in card order, and the rows the longest rising
    // run leaves out are reported.
    std::vector<std::size_t> order;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (station_of_row[r]) {
        matched_rows.push_back(r);
        order.push_back(*station_of_row[r]);
      }
    }
    const std::vector<bool> kept = in_route_order(order);
    for (std::size_t k = 0; k < matched_rows.size(); ++k) {
      if (kept[k]) {
        continue;
      }
      // The nearest row in route order that this one stands on the wrong side of.
      std::optional<std::size_t> other;
      // The search moves outward by distance, and `k - d` wraps to a huge unsigned value once d
      // exceeds k, which the size test rejects. At equal distance the earlier row wins, and only
      // kept rows on the wrong side of this one qualify.
      for (std::size_t d = 1; d < matched_rows.size() && !other; ++d) {
        for (const std::size_t j : {k - d, k + d}) {
          if (j < matched_rows.size() && kept[j] &&
              ((j < k && order[j] > order[k]) || (j > k && order[j] < order[k]))) {
            other = j;
            break;
          }
        }
      }
      const ReadCardRow& row = rows[matched_rows[k]];
      const RouteStation& s = facts.stations[order[k]];
      std::string message = in_capitals(s.name) + " stands out of the route's order";
      if (other) {
        const RouteStation& o = facts.stations[order[*other]];
        // The message lists the two stations in route order by position, whichever row came first
        // on the card.
        const bool first = s.position_m < o.position_m;
        const RouteStation& a = first ? s : o;
        const RouteStation& b = first ? o : s;
        message = in_capitals(s.name) + " and " + in_capitals(o.name) +
                  " are in the reverse order: the route reaches " + in_capitals(a.name) + " (km " +
                  km(a.km_m) + ") before " + in_capitals(b.name) + " (km " + km(b.km_m) + ")";
      }
      Diagnostic& d = add(out, SourceKind::train_card, Finding::document_station_order, row.place,
                          row.line, message);
      if (other) {
        const ReadCardRow& o = rows[matched_rows[*other]];
        d.related.push_back(related(SourceKind::train_card, o.place, o.line, "the other station"));
      }
    }
    for (std::size_t s = 0; s < facts.stations.size(); ++s) {
      if (used[s]) {
        continue;
      }
      // At the first row that lies beyond it along the route.
      const RouteStation& station = facts.stations[s];
      const ReadCardRow* at = row_after(station.position_m);
      const bool beyond = at != nullptr && rows_reach_beyond(station.position_m);
      add(out, SourceKind::train_card, Finding::document_station_missing,
          at != nullptr ? name_cell(*at) : ReadCell{}, at != nullptr ? at->line : 1,
          in_capitals(station.name) + " (km " + km(station.km_m) + ") is missing" +
              (beyond ? " before " + name_cell(*at).text : std::string()));
    }
  }

  void kilometres_and_times() {
    for (std::size_t r = 0; r < card.rows.size(); ++r) {
      if (!station_of_row[r]) {
        continue;
      }
      const ReadCardRow& row = card.rows[r];
      const RouteStation& s = facts.stations[*station_of_row[r]];
      const std::string name = in_capitals(s.name);
      // Only rows matched to a station are checked. An unreadable kilometre and one beyond
      // tolerance give different messages.
      if (!row.km.empty()) {
        const auto written = read_km(row.km.text);
        if (!written) {
          add(out, SourceKind::train_card, Finding::document_kilometre, row.km, row.line,
              name + ": " + row.km.text + " is no kilometre (write " + km(s.km_m) + ")");
        } else if (distance(*written, s.km_m) > k_km_tolerance_m) {
          add(out, SourceKind::train_card, Finding::document_kilometre, row.km, row.line,
              name + " stands at km " + km(s.km_m) + " (its position " +
                  std::to_string(s.position_m) + " m), not at km " + km(*written) + " (" +
                  std::to_string(distance(*written, s.km_m)) + " m apart)");
        }
      }
      if (!s.time_s) {
        continue;  // the sources give no time: any time the card gives is the author's
      }
      const std::vector<std::int64_t> times = times_in(row.time.text);
      if (times.empty()) {
        add(out, SourceKind::train_card, Finding::document_time, row.time, row.line,
            name + ": the train source gives the time " + document_time(*s.time_s) +
                ", the card none");
      } else if (distance(times.back(), *s.time_s) >= 60) {
        add(out, SourceKind::train_card, Finding::document_time, row.time, row.line,
            name + ": the train source gives the time " + document_time(*s.time_s) + ", not " +
                document_time(times.back()));
      }
    }
  }

  void speeds() {
    struct LimitRow {
      std::size_t row;
      std::int64_t speed;
      std::optional<std::int64_t> position;
      std::optional<std::size_t> change;
    };
    // Any row whose limit cell starts with a number is taken to stand for a speed change.
    std::vector<LimitRow> limits;
    for (std::size_t r = 0; r < card.rows.size(); ++r) {
      const auto speed = leading_number(card.rows[r].limit.text);
      if (speed) {
        limits.push_back({r, *speed, positions[r], std::nullopt});
      }
    }
    std::vector<bool> used(facts.changes.size(), false);
    // The change a row stands for: of the changes from `from` to `to`, the first few not yet
    // taken, one of the row's speed first, then the nearest to `near`.
    const auto take = [&](LimitRow& l, std::int64_t from, std::int64_t to, std::int64_t near) {
      constexpr std::size_t k_looked_at = 64;
      std::optional<std::size_t> best;
      const auto first =
          std::lower_bound(facts.changes.begin(), facts.changes.end(), from,
                           [](const SpeedChange& c, std::int64_t p) { return c.position_m < p; });
      std::size_t looked_at = 0;
      for (auto c = static_cast<std::size_t>(first - facts.changes.begin());
           c < facts.changes.size() && facts.changes[c].position_m <= to && looked_at < k_looked_at;
           ++c) {
        if (used[c]) {
          continue;
        }
        ++looked_at;
        const auto score = [&](std::size_t i) {
          return std::pair(facts.changes[i].speed_kmh != l.speed,
                           distance(facts.changes[i].position_m, near));
        };
        if (!best || score(c) < score(*best)) {
          best = c;
        }
      }
      if (best) {
        used[*best] = true;
        l.change = best;
      }
    };
    // Rows with a known position choose first, so rows without one only get changes those rows
    // left.
    for (LimitRow& l : limits) {
      if (l.position) {
        take(l, *l.position - k_km_tolerance_m, *l.position + k_km_tolerance_m, *l.position);
      }
    }
    // Rows without a kilometre lie between the rows around them.
    std::vector<std::int64_t> next_known(card.rows.size() + 1,
                                         std::numeric_limits<std::int64_t>::max() / 2);
    for (std::size_t r = card.rows.size(); r-- > 0;) {
      next_known[r] = positions[r].value_or(next_known[r + 1]);
    }
    std::int64_t previous_known = std::numeric_limits<std::int64_t>::min() / 2;
    std::size_t next_row = 0;
    // Limits are in row order, so `next_row` only moves forward. A row without a position then
    // searches between the known positions around it, nearest the one before it.
    for (LimitRow& l : limits) {
      for (; next_row < l.row; ++next_row) {
        previous_known = positions[next_row].value_or(previous_known);
      }
      if (!l.position) {
        take(l, previous_known, next_known[l.row + 1], previous_known);
      }
    }
    for (const LimitRow& l : limits) {
      const ReadCardRow& row = card.rows[l.row];
      if (!l.change) {
        add(out, SourceKind::train_card, Finding::document_speed, row.limit, row.line,
            "a speed change to " + std::to_string(l.speed) + " km/h" +
                (l.position ? " at km " + row.km.text : std::string()) +
                " that the train source does not have");
        continue;
      }
      const SpeedChange& c = facts.changes[*l.change];
      if (c.speed_kmh != l.speed) {
        add(out, SourceKind::train_card, Finding::document_speed, row.limit, row.line,
            "the speed limit from km " + km(c.km_m) + " is " + std::to_string(c.speed_kmh) +
                " km/h in the train source, not " + std::to_string(l.speed));
      }
    }
    // A change no row took is reported at the first row past it, as missing stations are.
    for (std::size_t c = 0; c < facts.changes.size(); ++c) {
      if (used[c]) {
        continue;
      }
      const SpeedChange& change = facts.changes[c];
      const ReadCardRow* at = row_after(change.position_m);
      const bool beyond = at != nullptr && rows_reach_beyond(change.position_m);
      add(out, SourceKind::train_card, Finding::document_speed,
          at != nullptr ? name_cell(*at) : ReadCell{}, at != nullptr ? at->line : 1,
          "the speed change to " + std::to_string(change.speed_kmh) + " km/h at km " +
              km(change.km_m) + " is missing" +
              (beyond ? " before " + name_cell(*at).text : std::string()));
    }
  }
};

}  // namespace

Diagnostics check_card(const DocumentFacts& facts, const ReadCard& card) {
  // Findings are stable-sorted by line and column, so those at the same spot keep pass order.
  CardCheck check{facts, card, {}, {}, {}, {}, {}};
  if (!card.has_table) {
    add(check.out, SourceKind::train_card, Finding::document_layout, ReadCell{}, 1,
        "no table of a train card: its rows are lines of seven cells between bars");
    return check.out;
  }
  check.heads();
  check.stations();
  check.place_rows();
  check.order_and_missing();
  check.kilometres_and_times();
  check.speeds();
  std::stable_sort(check.out.begin(), check.out.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return std::pair(a.place.line, a.column) < std::pair(b.place.line, b.column);
                   });
  return check.out;
}

Diagnostics check_order(const DocumentFacts& facts, const ReadOrder& order) {
  Diagnostics out;
  const SourceKind kind = SourceKind::slowdown_order;
  if (!order.has_table) {
    add(out, kind, Finding::document_layout, ReadCell{}, 1,
        "no table of a slowdown order: its rows are lines of six cells between bars");
    return out;
  }
  // The line name must read first station " - " last station once normalised.
  if (!facts.stations.empty() && !order.line_name.empty()) {
    const std::string line =
        in_capitals(facts.stations.front().name) + " - " + in_capitals(facts.stations.back().name);
    if (normalised(order.line_name.text) != normalised(line)) {
      add(out, kind, Finding::document_heading, order.line_name, 0,
          "the line runs " + line + " (the first and the last station), not " +
              order.line_name.text);
    }
  }
  // Unlike the card's heads, the train number here is compared exactly, without normalising.
  if (!order.train_number.empty() && order.train_number.text != facts.train_number) {
    add(out, kind, Finding::document_heading, order.train_number, 0,
        "the train number is " + facts.train_number + " (train code " + facts.train_code +
            "), not " + order.train_number.text);
  }
  // Each row stands for the slowdown whose kilometre it names, else for the first one in route
  // order that no row names: rows in another order are compared with their own slowdowns.
  const std::size_t n = facts.slowdowns.size();
  // The first pass gives each row with a readable kilometre the first unclaimed slowdown within
  // tolerance. The second gives each remaining row the next unclaimed slowdown in route order.
  // With slowdowns at km 5, 12 and 20 and rows reading 12, nothing and 5, the rows get slowdowns
  // 2, 3 and 1.
  std::vector<std::optional<std::size_t>> slowdown_of(order.rows.size());
  std::vector<bool> named(n, false);
  for (std::size_t r = 0; r < order.rows.size(); ++r) {
    const auto written_km = read_km(order.rows[r].km.text);
    for (std::size_t i = 0; written_km && i < n && !slowdown_of[r]; ++i) {
      if (!named[i] && distance(*written_km, facts.slowdowns[i].km_m) <= k_km_tolerance_m) {
        slowdown_of[r] = i;
        named[i] = true;
      }
    }
  }
  std::size_t next = 0;
  for (std::size_t r = 0; r < order.rows.size(); ++r) {
    while (next < n && named[next]) {
      ++next;
    }
    if (!slowdown_of[r] && next < n) {
      slowdown_of[r] = next;
      named[next] = true;
    }
  }
  for (std::size_t r = 0; r < order.rows.size(); ++r) {
    const ReadOrderRow& row = order.rows[r];
    if (!slowdown_of[r]) {
      add(out, kind, Finding::document_slowdown, row.between, row.line,
          "a slowdown the train source does not have (it has " + std::to_string(n) + ")");
      continue;
    }
    const std::size_t i = *slowdown_of[r];
    const RouteSlowdown& s = facts.slowdowns[i];
    const std::string between = slowdown_stations(facts, s);
    const std::string what = "slowdown " + std::to_string(i + 1) + " (km " + km(s.km_m) + ")";
    // The expected stations text is compared within the width of the order's second column.
    if (!names_station(row.between.text, between, k_order_cell_widths[1])) {
      add(out, kind, Finding::document_slowdown, row.between, row.line,
          what + " lies " + (s.in_station ? "in " : "between ") + between + ", not " +
              written(row.between));
    }
    const auto written_km = read_km(row.km.text);
    // A missing or unreadable kilometre is reported just like a wrong one.
    if (!written_km || distance(*written_km, s.km_m) > k_km_tolerance_m) {
      add(out, kind, Finding::document_slowdown, row.km, row.line,
          what + " begins after km " + km(s.km_m) + ", not " + written(row.km));
    }
    // An empty or non-numeric cell gives no number, which never equals the slowdown's value, so it
    // is reported.
    if (leading_number(row.speed.text) != s.speed_kmh) {
      add(out, kind, Finding::document_slowdown, row.speed, row.line,
          what + " is at " + std::to_string(s.speed_kmh) + " km/h, not " + written(row.speed));
    }
    if (leading_number(row.length.text) != s.length_m) {
      add(out, kind, Finding::document_slowdown, row.length, row.line,
          what + " is " + std::to_string(s.length_m) + " m long, not " + written(row.length));
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!named[i]) {
      const RouteSlowdown& s = facts.slowdowns[i];
      // Unclaimed slowdowns are reported on the table's last line, as they have no cell of their
      // own.
      add(out, kind, Finding::document_slowdown, ReadCell{}, order.table_end_line,
          "slowdown " + std::to_string(i + 1) + " (km " + km(s.km_m) + ") at " +
              std::to_string(s.speed_kmh) + " km/h " + slowdown_stations(facts, s) +
              " is missing from the order");
    }
  }
  return out;
}

Diagnostics check_notes(const DocumentFacts& facts, const ReadNotes& notes) {
  Diagnostics out;
  const SourceKind kind = SourceKind::notes;
  if (!notes.title.empty() && !facts.stations.empty()) {
    // "FIRST - LAST del CODE ...": the stretch ends where " del " and the train code follow (a
    // station's name may hold " del " itself).
    const std::string& title = notes.title.text;
    const std::string code = normalised(facts.train_code);
    std::size_t code_at = std::string::npos;
    // For "Borgo del Lago - Vico del 4321", the first " del " is followed by "Lago" rather than
    // the code, so the second one ends the stretch.
    for (std::size_t at = title.find(" del ");
         at != std::string::npos && code_at == std::string::npos;
         at = title.find(" del ", at + 1)) {
      if (normalised(title.substr(at + 5)).starts_with(code)) {
        code_at = at;
      }
    }
    // Without the code, the first " del " ends the stretch. Without any " del ", the `min` with
    // the title's size makes the whole title the stretch.
    const std::size_t del = code_at != std::string::npos ? code_at : title.find(" del ");
    const ReadCell route = part_of(notes.title, 0, std::min(del, title.size()));
    const std::string expected = with_capital_initials(facts.stations.front().name) + " - " +
                                 with_capital_initials(facts.stations.back().name);
    if (normalised(route.text) != normalised(expected)) {
      add(out, kind, Finding::document_notes, route, 0,
          "the stretch runs " + expected + " (the first and the last station), not " + route.text);
    }
    if (code_at == std::string::npos) {
      // The finding points at the text after the first " del ", or at the whole title when there
      // is none.
      add(out, kind, Finding::document_notes,
          del != std::string::npos ? part_of(notes.title, del + 5, title.size()) : notes.title, 0,
          "the title does not name the train code " + facts.train_code + " after \"del\"");
    }
  }
  if (const auto codes = leading_number(notes.codes.text);
      codes && *codes != facts.repetition_codes) {
    add(out, kind, Finding::document_notes, notes.codes, 0,
        facts.repetition_codes == 0
            ? std::string("the line source has no signal repetition")
            : "the signal repetition has " + std::to_string(facts.repetition_codes) +
                  " codes in the line source, not " + notes.codes.text);
  }
  if (const auto braked = leading_number(notes.braked_mass.text);
      braked && facts.braked_mass_percent != 0 && *braked != facts.braked_mass_percent) {
    add(out, kind, Finding::document_notes, notes.braked_mass, 0,
        "the braked mass is " + std::to_string(facts.braked_mass_percent) +
            "% in the train source, not " + notes.braked_mass.text + "%");
  }
  return out;
}

}  // namespace scenario::tool
