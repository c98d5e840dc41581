/*
 * Builds the warning for a keyword field that no record of the current source part recognised. It
 * tells apart three cases: a keyword that belongs to another part, found through k_record_kinds; a
 * bare number; and an unknown word, for which nearest_keyword offers the closest keyword of the
 * part by edit_distance. keywords_of supplies each part's keyword list for those suggestions.
 * check_unknown_keyword posts the finding through the context, quiets the rest of the line and
 * returns the misplaced kind's name, which the general section collects to say what an unclosed
 * section swallowed.
 */
#include "readers/keyword_check.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace scenario {
namespace {

using namespace std::string_view_literals;

// Spellings offered as suggestions; nearest_keyword compares them against a lower-cased field, so
// they are written in lower case.
constexpr std::array k_line_general = {"lunghezza percorso"sv,
                                       "progressiva chilometrica uno"sv,
                                       "progressiva chilometrica due"sv,
                                       "progressiva chilometrica tre"sv,
                                       "sfondo uno"sv,
                                       "sfondo due"sv,
                                       "sfondo tre"sv,
                                       "ripetizione segnali 4 codici"sv,
                                       "ripetizione segnali 9 codici"sv};
constexpr std::array k_line_records = {
    "pendenza"sv, "curvad1"sv,  "curvad2"sv,         "curvad3"sv,
    "curvad4"sv,  "curvad5"sv,  "curvad6"sv,         "curvas1"sv,
    "curvas2"sv,  "curvas3"sv,  "curvas4"sv,         "curvas5"sv,
    "curvas6"sv,  "montagna"sv, "indicatori_vmax"sv, "cartello_indicatore"sv};
constexpr std::array k_train_records = {"percentuale massa frenata"sv,
                                        "numero vetture"sv,
                                        "velocita"sv,
                                        "aderenza"sv,
                                        "orologio"sv,
                                        "sabbia"sv,
                                        "segnale"sv,
                                        "rallentamento"sv,
                                        "abbattimento"sv,
                                        "stazione"sv};

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

bool is_number(std::string_view field) {
  // Any run of signs, points and digits counts, so "-" or "1.2.3" alone is taken as a number.
  return !field.empty() && field.find_first_not_of("+-.0123456789") == std::string_view::npos;
}

/// A record kind by the words its keyword field holds (letter case ignored), and its part.
struct KeywordKind {
  // Matched anywhere in the field with letter case ignored; "curva" covers all twelve curve
  // keywords.
  std::string_view word;
  std::string_view also;  // a second word the field must hold, or none
  // The phrase put into the message and returned to the caller.
  std::string_view name;
  // The part where this kind belongs; keyword_kind passes over kinds of the part being read.
  SourcePart part;
};

// Order matters: keyword_kind returns the first kind whose words both match.
constexpr KeywordKind k_record_kinds[] = {
    {"lunghezza", "percorso", "the line length", SourcePart::line_general},
    {"progressiva", "", "a progressive entry", SourcePart::line_general},
    {"sfondo", "", "a background value", SourcePart::line_general},
    {"ripetizione", "segnali", "the signal repetition", SourcePart::line_general},
    {"pendenza", "", "a gradient record", SourcePart::line_records},
    {"curva", "", "a curve record", SourcePart::line_records},
    {"montagna", "", "a mountain span", SourcePart::line_records},
    {"indicatori_v", "", "a speed-indicator board", SourcePart::line_records},
    {"cartello", "indicat", "a location board", SourcePart::line_records},
    {"frenata", "massa", "the braked-mass percentage", SourcePart::train_records},
    {"vetture", "", "the number of cars", SourcePart::train_records},
    {"velocit", "", "a speed limit", SourcePart::train_records},
    {"aderenza", "", "an adhesion record", SourcePart::train_records},
    {"orologio", "", "the clock", SourcePart::train_records},
    {"sabbia", "", "the sand value", SourcePart::train_records},
    {"segnale", "", "a signal", SourcePart::train_records},
    {"rallentamento", "", "a slowdown", SourcePart::train_records},
    {"abbattimento", "", "a marker point", SourcePart::train_records},
    {"stazione", "", "a station", SourcePart::train_records},
};

const KeywordKind* keyword_kind(std::string_view field, SourcePart part) {
  for (const KeywordKind& kind : k_record_kinds) {
    // An empty `also` matches every field, since contains_ignore_case counts an empty word as
    // present. Example: "Curva D7" read in the train part matches "a curve record".
    if (kind.part != part && contains_ignore_case(field, kind.word) &&
        contains_ignore_case(field, kind.also)) {
      return &kind;
    }
  }
  return nullptr;
}

/// Where a record of `kind` belongs, seen from `part`, and what became of it here.
std::string misplaced(const KeywordKind& kind, SourcePart part) {
  std::string text = " is ";
  text += kind.name;
  if (part == SourcePart::line_general) {
    // Only a record of the line's later part can be read here by mistake: the section is open.
    if (kind.part == SourcePart::line_records) {
      return text +
             ", but the general section is still open here: it closes at the first field in "
             "square brackets (write \"[curve]\" before the curves), so this record is read as a "
             "general record and passed over";
    }
  } else if (part == SourcePart::line_records && kind.part == SourcePart::line_general) {
    return text +
           ", a record of the general section, which closed before it (at the first field in "
           "square brackets); here it is passed over";
  }
  // Every other case is decided by the kind's part alone: a train kind seen in either line part,
  // or a line kind seen in the train part.
  return text + (kind.part == SourcePart::train_records
                     ? ", a record of the train source; the line source passes it over"
                     : ", a record of the line source; the train source passes it over");
}

}  // namespace

std::span<const std::string_view> keywords_of(SourcePart part) {
  switch (part) {
    case SourcePart::line_general:
      return k_line_general;
    case SourcePart::line_records:
      return k_line_records;
    case SourcePart::train_records:
      break;
  }
  // Any part other than the two line parts gets the train list.
  return k_train_records;
}

// Optimal string alignment distance: an insertion, a deletion, a substitution or a swap of two
// neighbouring letters each costs 1. Example: "orologoi" to "orologio" is 1, not 2.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Rows i - 2, i - 1 and i of the distance table, for the swap of neighbours.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    previous[j] = j;
  }
  // before holds row i - 2 for the swap test; while i is 1 it holds zeros, but the i > 1 test
  // keeps it from being read.
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // The two swaps rotate the rows: before takes row i - 1, previous takes row i, and current
    // reuses the oldest row, whose cells are all rewritten in the next pass.
    before.swap(previous);
    previous.swap(current);
  }
  // previous now holds the row for all of a; with a empty it is row 0, so the distance is
  // b.size().
  return previous[b.size()];
}

std::string_view nearest_keyword(std::string_view field,
                                 std::span<const std::string_view> keywords) {
  const std::string text = lower(field);
  std::string_view best;
  std::size_t best_distance = 0;
  for (std::string_view keyword : keywords) {
    const std::size_t distance = edit_distance(text, keyword);
    // Ties keep the earlier keyword; best.empty() marks the first keyword, so the starting
    // best_distance of 0 is never compared.
    if (best.empty() || distance < best_distance) {
      best = keyword;
      best_distance = distance;
    }
  }
  // A misspelling changes a few letters, about one in three at most.
  const std::size_t allowed = std::max<std::size_t>(1, std::min<std::size_t>(3, best.size() / 3));
  return best_distance <= allowed ? best : std::string_view{};
}

std::string_view check_unknown_keyword(ReaderContext& context, SourcePart part) {
  const std::string& field = context.state.current_field;
  const bool bracketed =
      field.find('[') != std::string::npos && field.find(']') != std::string::npos;
  // A bracketed field opens or closes a section and is no keyword error; a field at
  // context.quiet_line gets no finding.
  if (field.empty() || bracketed || context.state.trace.current == context.quiet_line) {
    return {};
  }
  std::string message = quoted_text(field);
  // The other-part test comes first, so a field naming another part's record is reported as
  // misplaced even if it is close to one of this part's keywords.
  const KeywordKind* elsewhere = keyword_kind(field, part);
  if (elsewhere != nullptr) {
    message += misplaced(*elsewhere, part);
  } else if (is_number(field)) {
    message +=
        " stands where a record's keyword is expected but is a number: the record before it has "
        "more values than it takes, or its keyword is missing; the field is passed over";
  } else {
    message +=
        " stands where a record's keyword is expected and matches no keyword; it is "
        "passed over";
    const std::string_view suggestion = nearest_keyword(field, keywords_of(part));
    if (!suggestion.empty()) {
      message += " (did you mean \"" + std::string(suggestion) + "\"?)";
    }
  }
  context.warn_at_keyword(Finding::unknown_keyword, message);
  quiet_rest_of_line(context);
  // Only a misplaced field returns a name; numbers and unknown words return an empty view, which
  // the general section does not record.
  return elsewhere == nullptr ? std::string_view{} : elsewhere->name;
}

}  // namespace scenario
