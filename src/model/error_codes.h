#pragma once

#include <cstdint>

namespace scenario {

/// What a `build_error` code means, in plain words ("signal on an occupied cell").
const char* error_meaning(std::int32_t code);

/// True for the codes that come with a position in metres in `build_error_position`.
bool error_has_position(std::int32_t code);

}  // namespace scenario
