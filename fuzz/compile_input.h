#pragma once

#include <cstddef>
#include <cstdint>

namespace scenario::fuzz {

/// Compiles `data` through the compile library, in memory: the bytes before the first NUL are
/// the line source, the rest the train source, and the built files are streamed as a front end
/// streams them. Every outcome must be findings and files, never a crash.
void compile_input(const std::uint8_t* data, std::size_t size);

}  // namespace scenario::fuzz
