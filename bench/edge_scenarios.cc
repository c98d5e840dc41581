#include "edge_scenarios.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/rounding.h"

namespace scenario::bench {
namespace {

/// A small generator of its own (splitmix64), so that a seed gives the same scenario everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed)
      : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  /// A whole number from `lo` to `hi`, both included.
  std::int64_t in(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool chance(int percent) { return in(0, 99) < percent; }
  template <typename T, std::size_t N>
  T of(const std::array<T, N>& values) {
    return values[static_cast<std::size_t>(in(0, N - 1))];
  }

 private:
  std::uint64_t state_;
};

std::string num(std::int64_t v) {
  return std::to_string(v);
}

/// Cells taken by items, and cells kept free for the automatic marker pass around slowdowns.
class Cells {
 public:
  explicit Cells(std::int64_t upper) : taken_(static_cast<std::size_t>(upper + 1), 0) {}
  std::int64_t upper() const { return static_cast<std::int64_t>(taken_.size()) - 1; }
  bool free(std::int64_t i) const {
    return i >= 0 && i <= upper() && taken_[static_cast<std::size_t>(i)] == 0;
  }
  bool free(std::int64_t a, std::int64_t b) const {
    for (std::int64_t i = a; i <= b; ++i) {
      if (!free(i)) {
        return false;
      }
    }
    return true;
  }
  void take(std::int64_t i) {
    if (i >= 0 && i <= upper()) {
      taken_[static_cast<std::size_t>(i)] = 1;
    }
  }
  void take(std::int64_t a, std::int64_t b) {
    for (std::int64_t i = a; i <= b; ++i) {
      take(i);
    }
  }

 private:
  std::vector<char> taken_;
};

/// A record line of the train source, with its kind, so that sections can be shuffled.
struct TrainLine {
  int section;  // 0 stations, 1 slowdowns, 2 signals, 3 marker points
  std::string text;
};

class EdgeScenario {
 public:
  EdgeScenario(std::uint64_t seed, std::int32_t length, bool fill_table)
      : r_(seed), length_(length), fill_table_(fill_table), cells_(grid_upper_index(length)) {}

  GeneratedSources make();

 private:
  std::int64_t upper() const { return cells_.upper(); }
  /// The last cell items go into: clear of the grid's end.
  std::int64_t last_item_cell() const { return upper() - 12; }
  /// A position that lands a point item in cell `cell`, off the 50 m raster now and then.
  std::int64_t item_position(std::int64_t cell) {
    return (cell - 1) * 50 + (r_.chance(30) ? r_.in(-24, 24) : 0);
  }
  std::int64_t free_cell(std::int64_t from, std::int64_t to) {
    for (int tries = 0; tries < 200; ++tries) {
      const std::int64_t c = r_.in(from, to);
      if (cells_.free(c)) {
        return c;
      }
    }
    return -1;
  }

  void general();
  void curves();
  void gradients();
  void mountains();
  void boards();
  void train_general();
  void stretches(const char* keyword, std::int64_t top, std::int64_t step, bool kmh);
  void stations();
  void slowdowns();
  void signals();
  void marker_points();
  std::string train_text();

  Random r_;
  std::int32_t length_;
  bool fill_table_;  // as many stations as the table holds
  Cells cells_;
  std::string line_;
  std::string train_head_;
  std::vector<TrainLine> train_;
  std::vector<std::int64_t> station_markers_;
  int boards_ = 0;
};

void EdgeScenario::general() {
  line_ += "[generale]\r\nlunghezza percorso,    " + num(length_) + "\r\n";
  // The progressive entries: the writer's (one entry), three distinct ones in any keyword order
  // (with flags), or none at all.
  std::array<std::array<std::int64_t, 3>, 3> entries{};
  const std::int64_t shape = r_.in(0, 2);
  if (shape == 0) {
    entries[0] = {0, r_.in(0, 400) * 500, 0};
  } else if (shape == 1) {
    std::array<std::int64_t, 3> firsts = {r_.in(0, 99) * 50, r_.in(100, 199) * 50,
                                          r_.in(200, 299) * 50};
    for (std::size_t i = 0; i < 3; ++i) {
      std::swap(firsts[i], firsts[static_cast<std::size_t>(r_.in(0, 2))]);
      entries[i] = {firsts[i], r_.in(0, 6000) * 50, r_.in(0, 1)};
    }
  }
  const char* words[] = {"uno", "due", "tre"};
  for (std::size_t i = 0; i < 3; ++i) {
    line_ += std::string("progressiva chilometrica ") + words[i] + ",    " + num(entries[i][0]) +
             ",    " + num(entries[i][1]) + ",    " + num(entries[i][2]) + "\r\n";
  }
  const std::array<std::int64_t, 5> backgrounds = {0, 1, 7, -2147483647 - 1, 2147483647};
  line_ += "sfondo uno,    " + num(r_.of(backgrounds)) + "\r\n";
  line_ += "sfondo due,    " + num(r_.of(backgrounds)) + "\r\n";
  line_ += "sfondo tre,    " + num(r_.of(backgrounds)) + "\r\n";
  const std::int64_t start = r_.in(-20, 100) * 50;
  const std::int64_t end = r_.chance(20) ? 0 : r_.in(0, length_ / 50) * 50;
  line_ += std::string("ripetizione segnali ") + (r_.chance(50) ? "4" : "9") + " codici,    " +
           num(start) + ",    " + num(end) + "\r\n";
}

void EdgeScenario::curves() {
  line_ += "[curve]\r\n";
  const std::int64_t last_metre = std::min<std::int64_t>(length_ + 7000, 999'999);
  const std::int64_t last_start = 50 * upper() - 100;
  std::int64_t cursor = r_.in(0, 3) == 0 ? 0 : r_.in(1, 2000);
  while (true) {
    const std::int64_t start = cursor;
    const std::int64_t length = r_.chance(5) ? 0 : r_.in(1, 3000);
    if (start > last_start || start + length > last_metre) {
      break;
    }
    const bool left = r_.chance(50);
    const std::int64_t curve_class = r_.in(1, 6);
    std::string keyword = std::string("curva") + (left ? "s" : "d") + num(curve_class);
    if (r_.chance(5)) {
      keyword = left ? "CURVAS" + num(curve_class) : "Curvad" + num(curve_class);
    } else if (r_.chance(5) && curve_class < 6) {
      keyword += "6";  // two class digits: the lower one counts
    }
    line_ += keyword + ",  " + num(start) + ",  " + num(length) + "\r\n";
    // Next: adjoining, after a gap, or overlapping this one (only the metres not yet drawn bend).
    const std::int64_t shape = r_.in(0, 9);
    cursor = start + length + (shape < 3 ? 0 : shape < 8 ? r_.in(1, 4000) : -r_.in(1, 400));
    cursor = std::max<std::int64_t>(cursor, 0);
  }
}

void EdgeScenario::gradients() {
  line_ += "[pendenze]\r\n";
  const std::array<std::int64_t, 8> values = {-100, 155, 0, -15, 10, 200, -101, 3};
  std::int64_t p = r_.chance(50) ? 0 : r_.in(1, 40) * 50;
  while (p + 100 <= 50 * (upper() - 3)) {
    line_ += "pendenza,  " + num(p) + ",   " + num(r_.chance(60) ? r_.in(-30, 30) : r_.of(values)) +
             "\r\n";
    p += r_.chance(5) ? r_.of(std::array<std::int64_t, 3>{0, 10, 25}) : r_.in(1, 60) * 50;
  }
}

void EdgeScenario::mountains() {
  line_ += "[montagne]\r\n";
  std::int64_t cell = r_.in(3, 200);
  const int spans = static_cast<int>(r_.in(0, 6));
  for (int i = 0; i < spans && cell + 10 < last_item_cell(); ++i) {
    const std::int64_t cells = r_.in(1, 60);
    const std::int64_t last = std::min(cell + cells - 1, last_item_cell());
    std::int64_t tipo =
        r_.chance(70) ? r_.in(1, 9) : r_.of(std::array<std::int64_t, 3>{0, 250, 300});
    if (r_.chance(50)) {
      tipo += 10;  // with mountain markers
    }
    line_ +=
        "montagna,   " + num(cell * 50) + ",  " + num((last + 1) * 50) + ",  " + num(tipo) + "\r\n";
    // Next: adjoining (it joins: type 3), within 150 m (joins too) or further on.
    const std::int64_t shape = r_.in(0, 3);
    cell = last + 1 + (shape == 0 ? 0 : shape == 1 ? r_.in(1, 3) : r_.in(4, 400));
  }
}

void EdgeScenario::boards() {
  line_ += "[cartelli]\r\n";
  const std::int64_t count = r_.in(0, upper() / 40 + 2);
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t c = free_cell(3, last_item_cell());
    if (c < 0) {
      break;
    }
    cells_.take(c);
    std::array<std::int64_t, 8> v{};
    for (std::size_t k = 0; k < 3; ++k) {
      // Speeds in multiples of 5 (the packed value must fit 16 bits), now and then not.
      v[k] = r_.chance(10) ? r_.of(std::array<std::int64_t, 3>{0, 1630, -5}) : r_.in(0, 40) * 5;
      v[4 + k] = r_.chance(10) ? r_.of(std::array<std::int64_t, 3>{0, 835, 123}) : r_.in(0, 40) * 5;
    }
    v[3] = r_.chance(10) ? 12 : r_.in(0, 9);
    v[7] = r_.chance(10) ? 15 : r_.in(0, 9);
    line_ += "indicatori_vmax,  " + num(item_position(c));
    for (std::int64_t value : v) {
      line_ += ",  " + num(value);
    }
    line_ += "\r\n";
  }
  line_ += "[indicazioni]\r\n";
  static const std::array<std::string, 6> texts = {
      "(Km 208+500)", "Citt\xE0 alta", "BIVIO", "Ol\xE9 - S\xE3o Jo\xE3o", "x", "(Km 0+000) A.B."};
  boards_ = static_cast<int>(r_.chance(20) ? r_.in(10, 20) : r_.in(0, 4));
  for (int i = 0; i < boards_; ++i) {
    // Written in any order along the line: the slots count down in the order written.
    const std::int64_t c = free_cell(3, last_item_cell());
    if (c < 0) {
      boards_ = i;
      break;
    }
    cells_.take(c);
    line_ += "cartello_indicatore,  " + num(item_position(c)) + ",   " + r_.of(texts) + " " +
             num(i) + "\r\n";
  }
  line_ += "[fine]\r\n";
}

void EdgeScenario::train_general() {
  train_head_ += "[generale]\r\n";
  const std::array<std::int64_t, 4> wide = {0, 135, -2147483647 - 1, 2147483647};
  const std::array<std::int64_t, 4> narrow = {0, 60, -32768, 32767};
  train_head_ += "numero vetture,    " + num(r_.of(wide)) + "\r\n";
  train_head_ += "percentuale massa frenata,    " + num(r_.of(wide)) + "\r\n";
  train_head_ += "sabbia,    " + num(r_.of(narrow)) + "\r\n";
  train_head_ += "orologio,    " + num(r_.of(narrow)) + "              " + num(r_.in(0, 59)) +
                 "             " + num(r_.of(narrow)) + " \r\n";
}

void EdgeScenario::stretches(const char* keyword, std::int64_t top, std::int64_t step, bool kmh) {
  std::int64_t p = r_.chance(70) ? 0 : r_.in(1, 100) * 50;
  while (p + 100 <= 50 * (upper() - 3)) {
    std::int64_t value = r_.in(0, top / step) * step;
    if (r_.chance(10)) {
      value = kmh ? r_.of(std::array<std::int64_t, 3>{117, 1275, 0}) : 300;
    }
    train_head_ += std::string(keyword) + ",  " + num(p) + ",   " + num(value) + "\r\n";
    p += r_.chance(5) ? r_.of(std::array<std::int64_t, 2>{0, 25}) : r_.in(1, 80) * 50;
  }
}

void EdgeScenario::stations() {
  // Stations fill slots 1, 2, ... and the reader stops at the slot below the last board's: some
  // scenarios fill every slot the boards leave, with short stations close together.
  const std::int64_t room = 78 - boards_;
  const std::int64_t wanted = fill_table_ ? room : r_.in(0, std::min<std::int64_t>(room, 12));
  const std::array<std::int64_t, 16> types = {0, 1,  2,  3,  4,  5,  6,   7,
                                              8, 12, 22, 24, 25, 28, 200, 255};
  static const std::array<std::string, 6> names = {
      "RIMINI", "PORTO SANT'ELPIDIO", "POTENZA PICENA - MONTELUPONE", "S. BENEDETTO", "N\xC9", "A"};
  std::int64_t previous_end = -1'000'000;
  for (std::int64_t j = 1; j <= wanted; ++j) {
    const std::int64_t type = r_.of(types);
    std::int64_t length = fill_table_ ? r_.in(0, 4) * 100 : r_.in(0, 16) * 100;
    if (type == 7 || type == 8) {
      length = std::min<std::int64_t>(length, 800);
    }
    const std::int64_t byte_3 = r_.of(std::array<std::int64_t, 3>{0, 1, 255});
    const std::int64_t before =
        type == 5 || type == 6 || type == 7 || type == 8 ? length : length / 2;
    const std::int64_t after = type == 5 || type == 6   ? 150
                               : type == 7 || type == 8 ? length
                                                        : length / 2 + (byte_3 != 0 ? 50 : 0);
    // Its extent starts at least 350 m after the previous one's end; its marker lies above cell 1.
    std::int64_t p = std::max<std::int64_t>(previous_end + 350 + before, 200 - after);
    p = (p + 49) / 50 * 50 + (r_.chance(30) || fill_table_ ? 0 : r_.in(0, 40) * 50);
    const std::int64_t marker = (p + after) / 50 - 1;
    if (p + 2000 > 50 * upper() || marker + 2 > last_item_cell()) {
      break;
    }
    if (type < 25) {
      if (!cells_.free(marker)) {
        continue;
      }
      cells_.take(marker);
      station_markers_.push_back(marker);
    }
    previous_end = p + after;
    std::string line = "stazione,  " + num(p) + ",  " + num(type) + ",  " + num(length);
    const std::array<std::int64_t, 10> values = {
        r_.in(0, 255), r_.in(0, 255), byte_3,      r_.in(-32768, 32767), r_.in(0, 4),
        r_.in(0, 255), r_.in(0, 4),   r_.in(0, 1), r_.in(-32768, 32767), r_.in(0, 255)};
    for (std::int64_t v : values) {
      line += ", " + num(v);
    }
    const std::int64_t hours = r_.chance(5) ? 700000 : r_.in(0, 23);
    line += ", " + num(hours) + ", " + num(r_.in(0, 59)) + ", " + num(r_.in(0, 59)) + ", " +
            r_.of(names) + " " + num(j) + "\r\n";
    train_.push_back({0, line});
  }
}

void EdgeScenario::slowdowns() {
  const int count = static_cast<int>(r_.in(0, 3));
  for (int i = 0; i < count; ++i) {
    const std::int64_t length = r_.chance(15) ? r_.in(0, 20) : r_.in(1, 40) * 50;
    std::int64_t x =
        r_.chance(15) ? r_.in(400, 1500) : r_.in(1550, 50 * last_item_cell() - length - 800);
    if (r_.chance(25)) {
      x = x / 50 * 50 + 25;  // half a cell: the rounding to the even cell decides
    }
    const bool board = x > 1500;
    const std::int64_t w = point_item_cell(x - 1200);
    const std::int64_t s = point_item_cell(x);
    const std::int64_t e = point_item_cell(x + length);
    const std::int64_t p = round_half_even(x - 1200, 50);
    const std::int64_t quiet_from =
        std::max<std::int64_t>(3, (board ? std::min(w, p - 3) : s) - 22);
    const std::int64_t quiet_to = std::max(e, s) + 14;
    if (s < 8 || quiet_to > last_item_cell() || !cells_.free(quiet_from, quiet_to)) {
      continue;
    }
    const std::int64_t speed = r_.chance(30) ? r_.in(110, 300) : r_.in(5, 105);
    // With f_ta, x mod 100 = 75 puts the approach cells on the board's own cell (error 20).
    const std::int64_t f_ta = board && (x % 100 + 100) % 100 != 75 && r_.chance(70) ? 1 : 0;
    const std::int64_t d_v =
        r_.chance(30) ? 0 : r_.of(std::array<std::int64_t, 3>{speed, 1, -32768});
    const std::int64_t f_tt = r_.of(std::array<std::int64_t, 3>{0, 1, 32767});
    cells_.take(quiet_from, quiet_to);
    train_.push_back({1, "rallentamento,  " + num(x) + ",    " + num(speed) + ",  " + num(length) +
                             ", " + num(f_tt) + ",  " + num(f_ta) + ",  " + num(d_v) + "\r\n"});
    // Now and then what the automatic pass must work around: a marker point on the first cell
    // of the first window (of the pass's own value, or not), a signal within the 20 cells
    // before the warning board, the first signal after a slow slowdown's end.
    if (r_.chance(40)) {
      train_.push_back({3, "abbattimento,  " + num((s - 5) * 50) + ",  " +
                               num(r_.chance(60) ? 180 : 90) + "\r\n"});
    }
    if (board && w - 8 >= 3 && r_.chance(40)) {
      train_.push_back(
          {2, "segnale,  " + num((w - 9) * 50) + ",   2, 4, 1,  0, 0,    1,  3,1,0, 0\r\n"});
    }
    if (speed < 110 && r_.chance(40)) {
      train_.push_back({2, "segnale,  " + num((std::max(e, s) + 4) * 50) +
                               ",   1, 3, 0,  0, 0,    2,  0,0,0, 0\r\n"});
    }
  }
}

void EdgeScenario::signals() {
  const std::int64_t count = r_.in(0, upper() / 12 + 2);
  std::int64_t previous = -1;
  for (std::int64_t i = 0; i < count; ++i) {
    std::int64_t c = -1;
    if (previous > 0 && r_.chance(20) && cells_.free(previous + 2)) {
      c = previous + 2;  // approach codes overlapping the previous signal's
    } else if (!station_markers_.empty() && r_.chance(15)) {
      // Approach codes over a station's approach cells, two to four cells before its marker.
      const std::int64_t m = station_markers_[static_cast<std::size_t>(
          r_.in(0, static_cast<std::int64_t>(station_markers_.size()) - 1))];
      const std::int64_t near = m + r_.in(1, 5);
      c = cells_.free(near) && near <= last_item_cell() ? near : -1;
    } else {
      c = free_cell(3, last_item_cell());
    }
    if (c < 3) {
      continue;
    }
    cells_.take(c);
    previous = c;
    // Mostly in range; now and then values that spill into their neighbours when packed.
    const bool odd = r_.chance(15);
    const std::int64_t sx = odd ? r_.in(0, 9) : r_.in(0, 2);
    const std::int64_t dx = odd ? r_.in(-3, 9) : r_.in(0, 2);
    auto digit = [&] { return odd ? r_.in(0, 19) : r_.in(0, 9); };
    auto value = [&] {
      return r_.chance(10) ? r_.of(std::array<std::int64_t, 3>{0, 3275, -3276}) : r_.in(0, 6);
    };
    const std::int64_t tempo = r_.of(std::array<std::int64_t, 6>{0, 0, 1, 100, 113, 300});
    std::string line = "segnale,  " + num(item_position(c)) + ",  " + num(sx);
    for (std::int64_t v : {value(), value(), value(), r_.chance(10) ? value() : 0, dx, digit(),
                           digit(), digit(), tempo}) {
      line += ", " + num(v);
    }
    train_.push_back({2, line + "\r\n"});
  }
}

void EdgeScenario::marker_points() {
  const std::int64_t count = r_.in(0, upper() / 60 + 1);
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t c = free_cell(3, last_item_cell());
    if (c < 0) {
      break;
    }
    cells_.take(c);
    const std::int64_t value = r_.of(std::array<std::int64_t, 7>{1, 90, 180, 255, 40000, 0, -5});
    train_.push_back({3, "abbattimento,  " + num(c * 50 + (r_.chance(30) ? r_.in(-24, 24) : 0)) +
                             ",  " + num(value) + "\r\n"});
  }
}

std::string EdgeScenario::train_text() {
  // The sections in the writer's order, or (a third of the time) signals first, so that stations
  // written after them win the approach cells they share; signals now and then out of order.
  std::vector<int> sections = {0, 1, 2, 3};
  if (r_.chance(33)) {
    sections = {2, 0, 1, 3};
  }
  std::string text = train_head_;
  const char* headers[] = {"[stazioni]", "[rallentamenti]", "[segnali]", "[abbattimenti]"};
  for (int section : sections) {
    text += std::string(headers[section]) + "\r\n";
    std::vector<const TrainLine*> lines;
    for (const TrainLine& line : train_) {
      if (line.section == section) {
        lines.push_back(&line);
      }
    }
    if (section == 2 && r_.chance(30)) {
      for (std::size_t i = lines.size(); i > 1; --i) {
        std::swap(lines[i - 1],
                  lines[static_cast<std::size_t>(r_.in(0, static_cast<std::int64_t>(i) - 1))]);
      }
    }
    for (const TrainLine* line : lines) {
      text += line->text;
    }
  }
  return text + "[codici]\r\n[fine]\r\nriferimento fine del file\r\n";
}

GeneratedSources EdgeScenario::make() {
  general();
  curves();
  gradients();
  mountains();
  // Points of the train first: stations fix their marker cells, slowdowns keep their
  // surroundings free for the automatic pass; the boards, signals and markers take what is left.
  train_general();
  train_head_ += "[aderenze]\r\n";
  stretches("aderenza", 255, 1, false);
  train_head_ += "[vel_limite]\r\n";
  stretches("velocita", 300, 5, true);
  slowdowns();
  boards();
  stations();
  signals();
  marker_points();
  return {line_, train_text()};
}

}  // namespace

GeneratedSources edge_sources(std::uint64_t seed, std::int32_t length) {
  Random pick(seed ^ 0x5DEECE66DULL);
  const bool fill_table = seed % 10 == 3;
  if (length <= 0) {
    length = static_cast<std::int32_t>(fill_table ? pick.in(70000, 90000) : pick.in(6000, 60000));
  }
  return EdgeScenario(seed, length, fill_table).make();
}

std::string edge_scenario_name(std::uint64_t seed) {
  return "Edge" + std::to_string(seed);
}

std::string edge_train_code(std::uint64_t seed) {
  return "E " + std::to_string(seed % 1000);
}

}  // namespace scenario::bench
