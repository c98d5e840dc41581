#include "readers/keyword_check.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace scenario {
namespace {

using namespace std::string_view_literals;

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
  return !field.empty() && field.find_first_not_of("+-.0123456789") == std::string_view::npos;
}

}  // namespace

std::span<const std::string_view> line_general_keywords() {
  return k_line_general;
}
std::span<const std::string_view> line_record_keywords() {
  return k_line_records;
}
std::span<const std::string_view> train_record_keywords() {
  return k_train_records;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Rows i - 2, i - 1 and i of the distance table, for the swap of neighbours.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    previous[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

std::string_view nearest_keyword(std::string_view field,
                                 std::span<const std::string_view> keywords) {
  const std::string text = lower(field);
  std::string_view best;
  std::size_t best_distance = 0;
  for (std::string_view keyword : keywords) {
    const std::size_t distance = edit_distance(text, keyword);
    if (best.empty() || distance < best_distance) {
      best = keyword;
      best_distance = distance;
    }
  }
  // A misspelling changes a few letters, about one in three at most.
  const std::size_t allowed = std::max<std::size_t>(1, std::min<std::size_t>(3, best.size() / 3));
  return best_distance <= allowed ? best : std::string_view{};
}

void check_unknown_keyword(ReaderContext& context, std::span<const std::string_view> keywords) {
  const std::string& field = context.state.current_field;
  const bool bracketed =
      field.find('[') != std::string::npos && field.find(']') != std::string::npos;
  if (field.empty() || bracketed || context.state.trace.current == context.quiet_line) {
    return;
  }
  std::string message = quoted_text(field) + " stands where a record's keyword is expected";
  if (is_number(field)) {
    message +=
        " but is a number: the record before it has more values than it takes, or its "
        "keyword is missing; the field is passed over";
  } else {
    message += " and matches no keyword; it is passed over";
    const std::string_view suggestion = nearest_keyword(field, keywords);
    if (!suggestion.empty()) {
      message += " (did you mean \"" + std::string(suggestion) + "\"?)";
    }
  }
  context.warn_at_keyword(Finding::unknown_keyword, message);
  quiet_rest_of_line(context);
}

}  // namespace scenario
