/*
 * Turns a place typed on the command line into a metre from the line's start, using the facts of a
 * scenario. find_place first folds the text (case, accents, typographic quotes, blank runs) and
 * then tries three readings in order. First a position in metres, then a kilometre read by
 * chainage_of and mapped through the line's chainage, and last the station names and
 * location-board texts, compared in folded form. A failure is returned as NoPlace with a reason
 * rather than thrown; place_of_option turns it into a ToolError that names the option. metres_text
 * and km_text format the numbers in labels and reasons.
 */
#include "readback/scenario_place.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <regex>

#include "model/track_cell.h"
#include "readback/display_text.h"
#include "readback/scenario_files.h"

namespace scenario::tool {
namespace {

/// The letters U+00C0 to U+00FF without their accents, lower case ('_' where none fits).
constexpr std::string_view k_latin1_base =
    "aaaaaaaceeeeiiii"   // C0-CF
    "dnooooo_ouuuuyts"   // D0-DF (thorn as t, sharp s as s)
    "aaaaaaaceeeeiiii"   // E0-EF
    "dnooooo_ouuuuyty";  // F0-FF

/// `utf8` for comparing names: letter case, the accents of the code page's letters and the
/// typographic quotes folded away, runs of blanks made one.
std::string folded(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::string_view add;
    char one = 0;
    // Only the ASCII capitals A–Z are lowered; every other ASCII byte is kept as it is.
    if (c < 0x80) {
      one = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (c == 0xC3 && i + 1 < utf8.size()) {
      const auto d = static_cast<unsigned char>(utf8[++i]);
      if (d >= 0x80 && d <= 0xBF) {
        one = k_latin1_base[d - 0x80];
        // 0x86 and 0xA6 are Æ and æ, which become the two letters "ae" instead of one.
        if (d == 0x86 || d == 0xA6) {
          add = "ae";
        }
      }
    } else if (c == 0xE2 && i + 2 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) == 0x80) {
      const auto d = static_cast<unsigned char>(utf8[i + 2]);
      i += 2;
      one = d >= 0x98 && d <= 0x9B ? '\'' : d >= 0x9C && d <= 0x9F ? '"' : '?';
    } else if (c == 0xC5 && i + 1 < utf8.size()) {
      // The lead byte 0xC5: Š and š fold to s, Ž and ž to z, Ÿ to y, and Œ and œ to "oe"; any
      // other letter on this lead byte becomes '?'.
      const auto d = static_cast<unsigned char>(utf8[++i]);
      one = d == 0xA0 || d == 0xA1 ? 's' : d == 0xBD || d == 0xBE ? 'z' : d == 0xB8 ? 'y' : '?';
      if (d == 0x92 || d == 0x93) {
        add = "oe";
      }
    } else {
      one = static_cast<char>(c);  // other bytes as they are
    }
    if (!add.empty()) {
      out += add;
    } else if (one == ' ' || one == '\t') {
      if (!out.empty() && out.back() != ' ') {
        out += ' ';
      }
    } else {
      out += one;
    }
  }
  // Because runs were collapsed, at most one trailing space remains here.
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

std::optional<std::int64_t> whole(const std::string& digits) {
  std::int64_t v = 0;
  // The whole string must be one integer that fits in int64; from_chars accepts a leading '-' but
  // not '+' or blanks.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return v;
}

/// The chainage in metres a kilometre text gives: "324.950", "324,95", "324+950", "-1.5".
std::optional<std::int64_t> chainage_of(const std::string& km) {
  // In the "+" form the part after '+' is metres as written, so "324+95" is 324,095 m; the decimal
  // form is padded, so "324.95" is 324,950 m.
  static const std::regex k_plus(R"(^(-?)(\d{1,9})\+(\d{1,3})$)");
  static const std::regex k_decimal(R"(^(-?)(\d{1,9})(?:[.,](\d{1,3}))?$)");
  std::smatch m;
  if (std::regex_match(km, m, k_plus) || std::regex_match(km, m, k_decimal)) {
    const std::int64_t sign = m[1].length() != 0 ? -1 : 1;
    std::string fraction = m[3].str();
    // The match is re-run to learn which form matched; a "+" text can never match k_decimal.
    if (std::regex_match(km, k_decimal)) {
      fraction.resize(3, '0');  // "324.95" is 324.950
    }
    // The regexes cap the digits at 9 and 3, so whole cannot fail here. For "-1.5": sign -1, km
    // "1", fraction "500", giving -1500.
    return sign * (*whole(m[2].str()) * 1000 + (fraction.empty() ? 0 : *whole(fraction)));
  }
  return std::nullopt;
}

std::string line_range(const ScenarioFacts& f) {
  // When either end of the line has no kilometre, the range is given in metres from 0 instead.
  const std::int64_t end = f.line_length_m;
  const auto a = f.chainage.at(0);
  const auto b = f.chainage.at(end);
  if (a && b) {
    return "km " + km_text(*a) + " to " + km_text(*b);
  }
  return "0 to " + metres_text(end) + " m";
}

}  // namespace

std::string metres_text(std::int64_t metres) {
  std::string digits = std::to_string(metres < 0 ? -metres : metres);
  // Inserts a comma every three digits from the right. For "213950", at=6 gives "213,950", and
  // at=3 stops the loop.
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return (metres < 0 ? "-" : "") + digits;
}

Place place_of_option(const ScenarioFacts& facts, const std::string& option,
                      const std::string& text) {
  auto place = find_place(facts, text);
  if (const auto* none = std::get_if<NoPlace>(&place)) {
    throw ToolError(option + " " + shown(text) + ": " + none->reason + "; nothing was written");
  }
  return std::get<Place>(std::move(place));
}

std::variant<Place, NoPlace> find_place(const ScenarioFacts& f, std::string_view text) {
  const std::string q = folded(text);
  if (q.empty()) {
    return NoPlace{"an empty place"};
  }
  // Metres are either groups of three joined by commas, or up to 12 plain digits, then "m". The
  // "m" is already lower case after folding.
  static const std::regex k_metres(R"(^(-?(?:\d{1,3}(?:,\d{3})+|\d{1,12}))\s*m$)");
  // Any run of digits and . , + - passes here, and chainage_of decides. So "213950" without "m" is
  // read as kilometre 213950, and "1.2.3" gets the "neither" reason.
  static const std::regex k_km(R"(^(?:km\s*)?([-\d.,+]+)(?:\s*km)?$)");
  std::smatch m;
  if (std::regex_match(q, m, k_metres)) {
    std::string digits = m[1].str();
    std::erase(digits, ',');
    const std::int64_t metre = whole(digits).value_or(0);
    // The bounds include the run-off: 0 to grid_end_m inclusive.
    if (metre < 0 || metre > f.grid_end_m) {
      return NoPlace{metres_text(metre) + " m is not on the line, which runs from 0 to " +
                     metres_text(f.grid_end_m) + " m (its run-off included)"};
    }
    return Place{metre, metres_text(metre) + " m"};
  }
  if (std::regex_match(q, m, k_km)) {
    const auto c = chainage_of(m[1].str());
    if (!c) {
      return NoPlace{"\"" + std::string(text) + "\" is neither a kilometre nor a position"};
    }
    const std::string label = "km " + km_text(*c);
    const std::vector<std::int64_t> at =
        f.chainage.spans.empty() ? std::vector<std::int64_t>{*c} : f.chainage.positions_of(*c);
    for (const std::int64_t p : at) {
      if (p >= 0 && p <= f.grid_end_m) {
        return Place{p, label};
      }
    }
    return NoPlace{label + " is not on the line, which reads " + line_range(f)};
  }
  // Names: a station's, then a location board's; a name given whole before a part of one.
  std::optional<Place> part;
  std::size_t parts = 0;
  // Returns true only on an exact folded match. A partial match is counted, and only the first one
  // is kept. Because stations are tried before boards, an exact station name wins over a board of
  // the same name.
  auto consider = [&](const std::string& name, std::int64_t position, const char* what) {
    const std::string n = folded(name);
    if (n == q) {
      return true;
    }
    if (n.find(q) != std::string::npos) {
      if (parts++ == 0) {
        part = Place{position, std::string(what) + " " + name};
      }
    }
    return false;
  };
  for (const StationFact& s : f.stations) {
    if (consider(s.name, s.position_m, "station")) {
      return Place{s.position_m, "station " + s.name};
    }
  }
  for (const ItemFact& i : f.items) {
    // Boards without a text slot are skipped.
    if (i.kind == k_kind_location_board && i.slot &&
        consider(f.text_of(*i.slot), i.position_m, "board")) {
      return Place{i.position_m, "board " + f.text_of(*i.slot)};
    }
  }
  // The partial count covers stations and boards together. So "anc", part of both a station
  // "ANCONA" and a board "ANCONA", counts 2 and is refused as ambiguous.
  if (parts == 1) {
    return *part;
  }
  if (parts > 1) {
    return NoPlace{"\"" + std::string(text) + "\" is part of " + std::to_string(parts) +
                   " names; give one whole"};
  }
  return NoPlace{"no station or location board is named \"" + std::string(text) +
                 "\", and it is neither a kilometre (324.950, 324+950) nor a position (213950 m)"};
}

}  // namespace scenario::tool
