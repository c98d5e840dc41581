#pragma once

#include <cstdint>

#include "model/build_state.h"

namespace scenario {

/// Stores a mountain span: `terrain` on its cells and, for a type above 10, a mountain marker on
/// every fourth free cell. `tipo` is replaced by the effective type. Sets no code.
void memo_montagna(BuildState& state, std::int32_t inizio, std::int32_t fine, std::int32_t& tipo);

/// Stores a temporary slowdown: end, start, warning board and warning approach cells.
/// Codes 17 to 20 when a cell is occupied.
void memo_rallentamento(BuildState& state, std::int32_t x, std::int32_t v, std::int32_t l,
                        std::int32_t f_tt, std::int32_t f_ta, std::int32_t d_v);

/// Stores a signal with its approach codes; `tempo` from 1 to 100 is raised to 101. Code 16 when
/// the signal's cell is occupied.
void memo_segnale(BuildState& state, std::int32_t posizione, std::int32_t sx, std::int32_t s1,
                  std::int32_t s2, std::int32_t s3, std::int32_t rapp, std::int32_t dx,
                  std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t& tempo);

/// Stores a speed-indicator board. Code 21 when its cell is occupied; a packed speed outside the
/// 16-bit range throws ModelError (the reader's failure path).
void memo_indicatori_v_max(BuildState& state, std::int32_t posizione, std::int32_t vas,
                           std::int32_t vbs, std::int32_t vcs, std::int32_t strisces,
                           std::int32_t vad, std::int32_t vbd, std::int32_t vcd,
                           std::int32_t strisced);

}  // namespace scenario
