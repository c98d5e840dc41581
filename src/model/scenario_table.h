#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace scenario {

/// One slot of the scenario table. `text` holds single-byte Windows-1252 characters.
struct ScenarioEntry {
  std::uint8_t flag_a = 0;
  std::int32_t num_1 = 0;
  std::int32_t num_2 = 0;
  std::int32_t num_3 = 0;
  std::uint8_t flag_b = 0;
  std::string text;
  std::int16_t word_1 = 0;
  std::int16_t word_2 = 0;
  std::int16_t word_3 = 0;
  std::int16_t word_4 = 0;
  std::int16_t word_5 = 0;
  std::uint8_t byte_1 = 0;
  std::uint8_t byte_2 = 0;
  std::uint8_t byte_3 = 0;
  std::uint8_t byte_4 = 0;
  std::int32_t num_4 = 0;

  friend bool operator==(const ScenarioEntry&, const ScenarioEntry&) = default;
};

inline constexpr int k_slot_count = 87;
/// Stations count up from slot 1; location-board texts count down from slot 80.
inline constexpr int k_first_station_slot = 1;
inline constexpr int k_first_board_slot = 80;
/// The three progressive entries, ordered greatest first.
inline constexpr int k_progressive_slot_first = 81;
inline constexpr int k_progressive_slot_last = 83;
/// Braked mass, line length, number of cars.
inline constexpr int k_general_slot = 84;
/// Scenario name, backgrounds, table format marker and integrity code.
inline constexpr int k_line_identity_slot = 85;
/// Train code, signal repetition, sand and clock.
inline constexpr int k_train_identity_slot = 86;

using ScenarioTable = std::array<ScenarioEntry, k_slot_count>;

/// Clears every member of all 87 slots, slot 0 first.
void reset_table(ScenarioTable& table);

}  // namespace scenario
