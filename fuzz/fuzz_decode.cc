// libFuzzer entry: arbitrary bytes as built binary files, read back by dump (text, JSON, CSV)
// and drawn by plot.
#include <cstddef>
#include <cstdint>

#include "decode_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  scenario::fuzz::decode_input(data, size);
  return 0;
}
