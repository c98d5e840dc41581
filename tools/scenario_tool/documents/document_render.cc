/*
 * Makes the driver's three documents as UTF-8 lines, and lists what could not be filled in.
 * make_documents builds the card first, through CardMaker, and then calls report. It then builds
 * the slowdown order and the notes; all of them append to the same `left`, `cut` and `unused`
 * lists of MadeDocuments, in that order. The details are maps keyed like the card's rows: a
 * station row by row_key of its name, a speed change by its km text. CardMaker records each key it
 * reads, so report must run after card() to list the details that no row asked for.
 */
#include "scenario_tool/documents/document_render.h"

#include <set>

#include "scenario_tool/documents/document_names.h"
#include "writers/layout_text.h"
#include "writers/notes_layout.h"
#include "writers/slowdown_order_layout.h"
#include "writers/train_card_layout.h"

namespace scenario::tool {
namespace {

/// The dots that part two filled pages of a card, as between the program's first two pages
/// (three empty lines before them, two after).
constexpr std::size_t k_page_dots = 81;

// For example, 1 gives "1 row", while 0 and 3 give "0 rows" and "3 rows".
std::string plural(std::size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

/// Records a name cut to `width` characters, and returns it cut.
std::string fitted(const std::string& name, std::size_t width, const std::string& where,
                   MadeDocuments& made) {
  // A name that fits is returned unchanged and nothing is recorded. A longer name is cut by
  // cut_to, its trailing blanks are trimmed so the cut never ends in a space, and a line saying
  // where the cut happened is added to made.cut.
  if (character_count(name) <= width) {
    return name;
  }
  std::string cut = cut_to(name, width);
  while (!cut.empty() && cut.back() == ' ') {
    cut.pop_back();
  }
  made.cut.push_back(where + ": \"" + name + "\" cut to \"" + cut + "\" (" + std::to_string(width) +
                     " characters)");
  return cut;
}

/// A detail of a row, marking it used.
const std::string* detail(const std::map<std::string, std::string>& rows, const std::string& key,
                          std::set<std::string>& used) {
  // Returns a pointer into the map, or null when the key is absent. Only keys that are found are
  // marked used.
  const auto it = rows.find(key);
  if (it == rows.end()) {
    return nullptr;
  }
  used.insert(key);
  return &it->second;
}

struct CardMaker {
  const DocumentFacts& facts;
  const DocumentDetails& details;
  MadeDocuments& made;
  std::set<std::string> used;
  // Counts of rows left blank, summed while card() builds the rows and reported by report().
  std::size_t no_running = 0, no_reference = 0, no_recovery = 0;
  std::vector<std::string> stops_without_arrival;

  CardRow row(const CardLine& line) {
    CardRow row;
    std::string key;
    // A line is a station row when `station` is set; otherwise it is built as a speed-change row
    // from `change`. A station may also carry a change, and then its limit cell shows that
    // change's speed.
    if (line.change) {
      row.limit = card_speed_cell(std::to_string(facts.changes[*line.change].speed_kmh));
    }
    if (line.station) {
      const std::size_t i = *line.station;
      const RouteStation& s = facts.stations[i];
      key = row_key(s.name);
      row.km = " " + DocumentFacts::km(s.km_m);
      row.place = " " + fitted(in_capitals(s.name), k_place_width, "train card", made);
      row.time = time_cell(i, key);
    } else {
      const SpeedChange& c = facts.changes[*line.change];
      key = DocumentFacts::km(c.km_m);
      row.km = " " + key;
      if (const std::string* reference = detail(details.reference, key, used)) {
        row.place = " " + fitted(*reference, k_place_width, "train card", made);
      } else {
        ++no_reference;
      }
    }
    // A missing running speed counts only on rows that carry a speed change. A missing recovery
    // counts only on station rows.
    if (const std::string* running = detail(details.running_speed, key, used)) {
      row.running = card_speed_cell(*running);
    } else if (line.change) {
      ++no_running;
    }
    if (const std::string* recovery = detail(details.recovery, key, used)) {
      row.recovery = centred(*recovery, 5);
    } else if (line.station) {
      ++no_recovery;
    }
    return row;
  }

  /// A departure from the first station stands right, an arrival at the last one left, a stop
  /// shows arrival and departure, a passing time stands in the middle.
  std::string time_cell(std::size_t i, const std::string& key) {
    const RouteStation& s = facts.stations[i];
    // A station without a time gets an empty cell. No arrival is looked up for it, so an arrival
    // given for it is later reported as unused.
    if (!s.time_s) {
      return "";
    }
    const std::string time = document_time(*s.time_s);
    // The first station takes nine blanks before its time and the last takes two. With a single
    // station, the first-station case wins. A middle station shows "arrival - departure" when an
    // arrival is given; otherwise it shows five blanks and the time, and its name is recorded.
    if (i == 0) {
      return std::string(9, ' ') + time;
    }
    if (i + 1 == facts.stations.size()) {
      return "  " + time;
    }
    if (const std::string* arrival = detail(details.arrival, key, used)) {
      return " " + *arrival + " - " + time;
    }
    stops_without_arrival.push_back(in_capitals(s.name));
    return std::string(5, ' ') + time;
  }

  std::vector<std::string> card() {
    std::vector<CardRow> rows;
    for (const CardLine& line : facts.card) {
      rows.push_back(row(line));
    }
    // The page count rounds up and is never below one, so an empty card still gets one page of
    // blank rows. For example, if a page held 20 rows, 41 rows would make 3 pages.
    const std::size_t pages =
        std::max<std::size_t>(1, (rows.size() + k_card_rows_per_page - 1) / k_card_rows_per_page);
    CardHeader header;
    header.train_number = facts.train_number;
    if (!facts.stations.empty()) {
      header.origin = fitted(with_capital_initials(facts.stations.front().name), k_card_route_width,
                             "train card's origin", made);
      header.destination = fitted(with_capital_initials(facts.stations.back().name),
                                  k_card_route_width, "train card's destination", made);
    }
    // When no speed class or braked mass is given, those header fields keep CardHeader's own
    // values. Category and locked mass instead fall back to the "xxx" and "xxxT" placeholders
    // below.
    if (!details.speed_class.empty()) {
      header.speed_class = details.speed_class;
    }
    if (facts.braked_mass_percent != 0) {
      header.braked_mass = std::to_string(facts.braked_mass_percent) + "%";
    }
    const std::string category = facts.category.empty() ? "xxx" : facts.category;
    const std::string locked = details.locked_mass.empty() ? "xxxT" : details.locked_mass;
    // The card opens with two empty lines.
    std::vector<std::string> lines(2);
    for (std::size_t page = 0; page < pages; ++page) {
      // Pages after the first are preceded by three empty lines, a line of k_page_dots dots and
      // two empty lines.
      if (page > 0) {
        lines.insert(lines.end(), 3, std::string());
        lines.push_back(card_page_dots(k_page_dots));
        lines.insert(lines.end(), 2, std::string());
      }
      header.page = std::to_string(page + 1) + "/" + std::to_string(pages);
      const std::vector<std::string> box = card_header_box(header);
      lines.insert(lines.end(), box.begin(), box.end());
      const std::vector<std::string> class_box = card_class_box(category, locked);
      lines.insert(lines.end(), class_box.begin(), class_box.end());
      lines.emplace_back();
      for (std::string_view line : card_table_header()) {
        lines.emplace_back(line);
      }
      // Each page holds exactly k_card_rows_per_page rows. The last page is padded with blank rows
      // before the bottom rule.
      for (std::size_t r = 0; r < k_card_rows_per_page; ++r) {
        const std::size_t index = page * k_card_rows_per_page + r;
        lines.push_back(index < rows.size() ? card_row(rows[index])
                                            : std::string(k_card_blank_row));
      }
      lines.emplace_back(k_card_table_rule);
    }
    lines.emplace_back();
    return lines;
  }

  void report() {
    if (details.speed_class.empty()) {
      made.left.push_back("train card: the speed class, left as \"Vxxx C\" (speed class = ...)");
    }
    if (details.locked_mass.empty()) {
      made.left.push_back("train card: the locked mass, left as \"xxxT\" (locked mass = ...)");
    }
    if (facts.braked_mass_percent == 0) {
      made.left.push_back(
          "train card: the braked mass, left as \"xxx%\" (the train source has none)");
    }
    if (no_running > 0) {
      made.left.push_back("train card: the running speed, left blank on " +
                          plural(no_running, "row", "rows") + " (running speed at ROW = ...)");
    }
    if (no_reference > 0) {
      made.left.push_back("train card: the lineside reference, left blank on " +
                          plural(no_reference, "speed change", "speed changes") +
                          " (reference at KM = ...)");
    }
    if (no_recovery > 0) {
      made.left.push_back("train card: the recovery, left blank on " +
                          plural(no_recovery, "station", "stations") + " (recovery at ROW = ...)");
    }
    for (const std::string& stop : stops_without_arrival) {
      made.left.push_back("train card: the arrival at " + stop +
                          ", left out: the station holds one time (arrival at " + stop + " = ...)");
    }
    // Any detail key that no row read is reported. An example is an arrival given for the first or
    // last station, since only middle stations look one up.
    const auto unused_of = [&](const std::map<std::string, std::string>& rows, const char* what) {
      for (const auto& [key, value] : rows) {
        if (!used.contains(key)) {
          made.unused.push_back(std::string(what) + " at " + key + " = " + value +
                                ": no row of the card is " + key);
        }
      }
    };
    unused_of(details.running_speed, "running speed");
    unused_of(details.reference, "reference");
    unused_of(details.recovery, "recovery");
    unused_of(details.arrival, "arrival");
  }
};

// Joins the names with ", " and puts " e " before the last one. For example, three names give "A,
// B e C", one name stands alone, and no names give an empty string.
std::string station_list(const DocumentFacts& facts, const std::vector<std::size_t>& indices,
                         bool initials) {
  std::string out;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    const std::string& name = facts.stations[indices[k]].name;
    out += (k == 0                    ? ""
            : k + 1 == indices.size() ? " e "
                                      : ", ") +
           (initials ? with_capital_initials(name) : in_capitals(name));
  }
  return out;
}

// The line's name is formed as "FIRST - LAST" in capitals and is empty when there are no stations.
// Each slowdown becomes a numbered row whose prescription is "B" when it reaches into stations,
// and "-----" otherwise.
std::vector<std::string> order(const DocumentFacts& facts, MadeDocuments& made) {
  std::string line_name;
  if (!facts.stations.empty()) {
    line_name =
        in_capitals(facts.stations.front().name) + " - " + in_capitals(facts.stations.back().name);
  }
  std::vector<std::string> lines = order_head(line_name, facts.train_number);
  std::vector<std::size_t> reached;
  for (std::size_t i = 0; i < facts.slowdowns.size(); ++i) {
    const RouteSlowdown& s = facts.slowdowns[i];
    const std::string between = slowdown_stations(facts, s);
    OrderRow row{
        std::to_string(i + 1),      fitted(between, k_order_cell_widths[1], "slowdown order", made),
        DocumentFacts::km(s.km_m),  std::to_string(s.speed_kmh),
        std::to_string(s.length_m), s.reaches.empty() ? "-----" : "B"};
    lines.push_back(order_row(row));
    // The stations reached by every slowdown are gathered in slowdown order, to be named in the
    // foot after prescription B.
    reached.insert(reached.end(), s.reaches.begin(), s.reaches.end());
  }
  // Blank rows pad the table up to k_order_rows. When there are more slowdowns than that, no blank
  // rows are added.
  for (std::size_t i = facts.slowdowns.size(); i < k_order_rows; ++i) {
    lines.emplace_back(k_order_blank_row);
  }
  std::string station_b = station_list(facts, reached, false);
  if (station_b.empty()) {
    station_b = ".........";
    made.left.push_back(
        "slowdown order: the station of prescription B, left as \".........\" (no slowdown "
        "reaches into a station)");
  }
  const std::vector<std::string> foot = order_foot(station_b);
  lines.insert(lines.end(), foot.begin(), foot.end());
  return lines;
}

/// Where a slowdown lies, in words.
std::string slowdown_place(const DocumentFacts& facts, const RouteSlowdown& s) {
  // A slowdown with one station is placed before or after it by comparing the station's position
  // with the slowdown's start. A station lying beyond the start gives "prima della"; otherwise the
  // text reads "dopo la".
  if (s.in_station) {
    return "nella stazione di " + station_list(facts, s.between, true);
  }
  if (s.between.size() == 2) {
    return "tra le stazioni di " + station_list(facts, s.between, true);
  }
  if (s.between.size() == 1) {
    const bool before = facts.stations[s.between[0]].position_m > s.start_m;
    return std::string(before ? "prima della" : "dopo la") + " stazione di " +
           station_list(facts, s.between, true);
  }
  return "sulla linea";
}

std::string facts_paragraph(const DocumentFacts& f) {
  std::string text;
  const std::string top = std::to_string(f.top_speed_kmh) + " Km/h";
  const std::string braked = std::to_string(f.braked_mass_percent) + "%";
  // For example, 4 codes, a top speed of 150 and a braked mass of 135 give "…è a 4 codici, quindi
  // la velocità massima è di 150 Km/h avendo una massa frenata del 135%." A braked mass of 0
  // leaves its clause out.
  if (f.repetition_codes != 0) {
    text = "La ripetizione dei segnali è a " + std::to_string(f.repetition_codes) +
           " codici, quindi la velocità massima è di " + top +
           (f.braked_mass_percent != 0 ? " avendo una massa frenata del " + braked : "") + ".";
  } else {
    text = "La linea non ha ripetizione dei segnali; la velocità massima è di " + top +
           (f.braked_mass_percent != 0 ? " e la massa frenata è del " + braked : "") + ".";
  }
  const std::size_t delayed = f.delayed_signals_km.size();
  if (delayed == 1) {
    text += " Troverete un ritardo di apertura al segnale del km " +
            DocumentFacts::km(f.delayed_signals_km[0]) + ", che quindi rallenterà la corsa.";
  } else if (delayed > 1) {
    // At most ten kilometres are named. With three delays the list reads "(km A, B e C)". With
    // twelve, the tenth is still joined by ", " and " e altri)" closes the list.
    constexpr std::size_t k_named = 10;
    text += " Troverete dei ritardi di apertura a " + std::to_string(delayed) + " segnali (km ";
    for (std::size_t i = 0; i < delayed && i < k_named; ++i) {
      text += (i == 0             ? ""
               : i + 1 == delayed ? " e "
                                  : ", ") +
              DocumentFacts::km(f.delayed_signals_km[i]);
    }
    text +=
        std::string(delayed > k_named ? " e altri" : "") + "), che quindi rallenteranno la corsa.";
  }
  const auto slowdown = [&](const RouteSlowdown& s) {
    return "a " + std::to_string(s.speed_kmh) + " Km/h " + slowdown_place(f, s) + " (dal km " +
           DocumentFacts::km(s.km_m) + " per " + std::to_string(s.length_m) + " metri)";
  };
  // One slowdown makes a single sentence; several are joined by "; " after a count.
  if (f.slowdowns.size() == 1) {
    text += " C'è un rallentamento " + slowdown(f.slowdowns[0]) + ".";
  } else if (f.slowdowns.size() > 1) {
    text += " Ci sono " + std::to_string(f.slowdowns.size()) + " rallentamenti: ";
    for (std::size_t i = 0; i < f.slowdowns.size(); ++i) {
      text += (i == 0 ? "" : "; ") + slowdown(f.slowdowns[i]);
    }
    text += ".";
  }
  return text;
}

std::vector<std::string> notes(const DocumentFacts& facts, const DocumentDetails& details,
                               MadeDocuments& made) {
  std::string first, last;
  if (!facts.stations.empty()) {
    first = with_capital_initials(facts.stations.front().name);
    last = with_capital_initials(facts.stations.back().name);
  }
  std::vector<std::string> lines{
      notes_title(first, last, facts.train_code, details.origin_city, details.destination_city)};
  const std::vector<std::string> paragraph = notes_paragraph(facts_paragraph(facts));
  lines.insert(lines.end(), paragraph.begin(), paragraph.end());
  for (const std::string& note : details.notes) {
    const std::vector<std::string> more = notes_paragraph(note);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  const std::vector<std::string> signature = notes_signature(details.author, details.email);
  lines.insert(lines.end(), signature.begin(), signature.end());
  // The cities count as missing only when both are empty. Each missing item adds a `left` line
  // naming the detail key that would supply it.
  const auto left_out = [&](bool missing, const char* what, const char* key) {
    if (missing) {
      made.left.push_back(std::string("notes: ") + what + ", left out (" + key + " = ...)");
    }
  };
  left_out(details.origin_city.empty() && details.destination_city.empty(),
           "the train's cities in the title", "origin city, destination city");
  left_out(details.notes.empty(), "free text", "note");
  left_out(details.author.empty(), "the author's line", "author");
  left_out(details.email.empty(), "the author's e-mail line", "e-mail");
  return lines;
}

}  // namespace

std::string document_time(std::int64_t seconds) {
  // Seconds are dropped, not rounded, and hours are not wrapped at 24. For example, 50590 s is 843
  // minutes, which gives "14.03", and 90000 s gives "25.00".
  const std::int64_t minutes = seconds / 60;
  const std::int64_t m = minutes % 60;
  return std::to_string(minutes / 60) + "." + (m < 10 ? "0" : "") + std::to_string(m);
}

MadeDocuments make_documents(const DocumentFacts& facts, const DocumentDetails& details) {
  MadeDocuments made;
  // The card comes first, and report must follow card() because it reads the counters and used
  // keys that card() filled. The order of these calls is also the order of the `left` lines.
  CardMaker card{facts, details, made, {}, 0, 0, 0, {}};
  made.card = card.card();
  card.report();
  made.order = order(facts, made);
  made.notes = notes(facts, details, made);
  return made;
}

}  // namespace scenario::tool
