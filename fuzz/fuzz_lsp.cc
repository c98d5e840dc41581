// libFuzzer entry: arbitrary bytes as the two sources an editor opens and edits, through the
// language server.
#include <cstdint>

#include "lsp_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  scenario::fuzz::lsp_input(data, size);
  return 0;
}
