#include "platform/large_memory.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdint>
#endif

// Under AddressSanitizer every block comes from the heap, where reads and writes past its end are
// caught; a block mapped from the system would hide them in its rounding to 2 MiB.
#if defined(__SANITIZE_ADDRESS__)
#define SCENARIO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCENARIO_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(SCENARIO_ADDRESS_SANITIZER)
#define SCENARIO_LARGE_PAGES 1
#else
#define SCENARIO_LARGE_PAGES 0
#endif

namespace scenario {

bool large_blocks_from_system() {
  return SCENARIO_LARGE_PAGES != 0;
}

#if SCENARIO_LARGE_PAGES

namespace {

constexpr std::size_t k_large_page = std::size_t{2} << 20;
constexpr std::size_t k_from_system = std::size_t{1} << 20;

bool from_system(std::size_t bytes) {
  return bytes >= k_from_system;
}

std::size_t mapped_size(std::size_t bytes) {
  return (bytes + k_large_page - 1) / k_large_page * k_large_page;
}

}  // namespace

void* allocate_large(std::size_t bytes) {
  if (!from_system(bytes)) {
    return ::operator new(bytes);
  }
  if (bytes > static_cast<std::size_t>(-1) - 2 * k_large_page) {
    throw std::bad_alloc();
  }
  // Map one large page more than needed and give back both ends, so the block starts on a
  // boundary and its large pages line up with the system's.
  const std::size_t size = mapped_size(bytes);
  void* raw = mmap(nullptr, size + k_large_page, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) {
    throw std::bad_alloc();
  }
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + k_large_page - 1) & ~(k_large_page - 1);
  if (aligned > start) {
    munmap(raw, aligned - start);
  }
  const std::uintptr_t tail = start + size + k_large_page - (aligned + size);
  if (tail > 0) {
    munmap(reinterpret_cast<void*>(aligned + size), tail);
  }
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: where large pages are off, the block simply keeps small ones.
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void release_large(void* block, std::size_t bytes) noexcept {
  if (!from_system(bytes)) {
    ::operator delete(block);
    return;
  }
  munmap(block, mapped_size(bytes));
}

#else

void* allocate_large(std::size_t bytes) {
  return ::operator new(bytes);
}

void release_large(void* block, std::size_t) noexcept {
  ::operator delete(block);
}

#endif

}  // namespace scenario
