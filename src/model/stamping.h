#pragma once

#include <cstdint>
#include <string>

#include "model/build_state.h"

namespace scenario {

inline constexpr std::int16_t k_table_format_marker = 610;
inline constexpr std::int16_t k_grid_format_marker = 5121;

/// Integrity code: the sum of i times the character code of position i of the code window.
std::int32_t codice_gara_st(const ScenarioTable& table);
/// Integrity code: the sum of the character codes of the code window.
std::int32_t codice_gara_og(const ScenarioTable& table);

/// The message of a failed guard: " Errore n. " and the number.
std::string errore_message(const std::string& a);

/// Stamps the format markers and integrity codes into slot 85 and cell 1. Returns 0, or the
/// number of the guard that failed (1250 or 1251), in which case the build must stop and write
/// no binary file.
std::int32_t stamp_scenario(BuildState& state);

}  // namespace scenario
