#include "model/store_operations.h"

// Placeholder until the store operations land.
namespace scenario {
void memo_montagna(BuildState&, std::int32_t, std::int32_t, std::int32_t&) {}
void memo_rallentamento(BuildState&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        std::int32_t, std::int32_t) {}
void memo_segnale(BuildState&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                  std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                  std::int32_t&) {}
void memo_indicatori_v_max(BuildState&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
}  // namespace scenario
