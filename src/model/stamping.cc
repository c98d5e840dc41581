/*
 * Computes two integrity codes from the lower-cased train code and scenario name, and stamps them
 * with the format markers into slot 85 and grid cell 1. Both codes read the same 25-character
 * window, so they see those texts as they stand when stamp_scenario runs.
 */
#include "model/stamping.h"

#include <string_view>

#include "platform/windows_1252.h"

namespace scenario {
namespace {

constexpr std::string_view k_filler = "aabbccddeeffgghhiillmmnnoo";
constexpr std::size_t k_window = 25;

/// The first 25 characters of: train code, scenario name, in lower case, then the filler.
std::string code_window(const ScenarioTable& table) {
  std::string identity = table[k_train_identity_slot].text + table[k_line_identity_slot].text;
  for (char& c : identity) {
    c = windows_1252_lower(c);
  }
  // The filler has 26 characters, so even empty texts give a window of exactly 25.
  identity += k_filler;
  return identity.substr(0, k_window);
}

}  // namespace

std::int32_t codice_gara_st(const ScenarioTable& table) {
  const std::string window = code_window(table);
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < window.size(); ++i) {
    // Each character is weighted by its 1-based position, so reordered characters change this code
    // but not codice_gara_og.
    sum += static_cast<std::int32_t>(i + 1) * static_cast<unsigned char>(window[i]);
  }
  return sum;
}

std::int32_t codice_gara_og(const ScenarioTable& table) {
  std::int32_t sum = 0;
  for (char c : code_window(table)) {
    sum += static_cast<unsigned char>(c);
  }
  return sum;
}

std::string errore_message(const std::string& a) {
  return " Errore n. " + a;
}

std::int32_t stamp_scenario(BuildState& state) {
  ScenarioEntry& slot = state.scenario_table[k_line_identity_slot];
  TrackCell& cell = state.track_grid.at(1);
  // A marker that is already set returns before anything is written.
  if (slot.word_1 != 0 || cell.value_a != 0) {
    return 1250;
  }
  slot.word_1 = k_table_format_marker;
  cell.value_a = k_grid_format_marker;
  // On 1251 the format markers written above stay in place.
  if (slot.num_4 != 0 || cell.value_b != 0) {
    return 1251;
  }
  slot.num_4 = codice_gara_st(state.scenario_table);
  // The sum is at most 25 x 255 = 6375, so it fits in 16 bits.
  cell.value_b = static_cast<std::int16_t>(codice_gara_og(state.scenario_table));
  return 0;
}

}  // namespace scenario
