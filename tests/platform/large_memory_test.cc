#include "platform/large_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace scenario {
namespace {

// Blocks below and above the size taken from the system, and one that is not a whole number of
// large pages: every byte can be written and read back, and growing and giving back work.
TEST(LargeMemory, BlocksOfEverySizeHoldWhatIsWritten) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1000}, (std::size_t{1} << 17) - 1,
                                  std::size_t{1} << 17, (std::size_t{5} << 20) / 8 + 3}) {
    std::vector<std::uint64_t, LargeAllocator<std::uint64_t>> block(count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(block[i], 0u) << "count " << count << " element " << i;
      block[i] = i * 2654435761u;
    }
    block.push_back(7);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(block[i], i * 2654435761u) << "count " << count << " element " << i;
    }
    EXPECT_EQ(block.back(), 7u);
    block.clear();
    block.shrink_to_fit();
  }
}

TEST(LargeMemory, LargeBlocksLineUpWithLargePages) {
  if (!large_blocks_from_system()) {
    GTEST_SKIP() << "large blocks come from the heap here";
  }
  constexpr std::size_t k_bytes = (std::size_t{3} << 20) + 5;
  void* block = allocate_large(k_bytes);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::size_t{2} << 20), 0u);
  static_cast<unsigned char*>(block)[k_bytes - 1] = 1;
  release_large(block, k_bytes);
}

TEST(LargeMemory, ImpossibleSizesThrowInsteadOfWrapping) {
  LargeAllocator<double> doubles;
  EXPECT_THROW(static_cast<void>(doubles.allocate(static_cast<std::size_t>(-1) / 4)),
               std::bad_array_new_length);
  // (The heap under AddressSanitizer ends the process on such a request instead.)
  if (large_blocks_from_system()) {
    EXPECT_THROW(static_cast<void>(allocate_large(static_cast<std::size_t>(-1) - 4096)),
                 std::bad_alloc);
  }
}

}  // namespace
}  // namespace scenario
