// libFuzzer entry: arbitrary bytes as the two sources of one compile, in memory.
#include <cstdint>

#include "compile_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  scenario::fuzz::compile_input(data, size);
  return 0;
}
