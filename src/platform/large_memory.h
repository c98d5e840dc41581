#pragma once

#include <cstddef>
#include <new>

namespace scenario {

/// Memory for the model's few large arrays (the plan: 9 bytes a metre and row). A block of a
/// megabyte or more is taken straight from the system, on a 2 MiB boundary and marked for large
/// pages where the system offers them, so that filling it costs a few page faults instead of one
/// per 4 KiB page; smaller blocks, and every block where large pages are not offered, come from the
/// heap. Throws std::bad_alloc when no memory is left.
void* allocate_large(std::size_t bytes);
/// Gives back a block of `allocate_large`, with the size it was asked for.
void release_large(void* block, std::size_t bytes) noexcept;

/// Whether blocks of a megabyte or more are mapped from the system on 2 MiB boundaries (Linux,
/// outside AddressSanitizer builds) rather than taken from the heap.
bool large_blocks_from_system();

/// An allocator for std::vector that takes its blocks from `allocate_large`.
template <class T>
struct LargeAllocator {
  using value_type = T;

  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) {
      throw std::bad_array_new_length();
    }
    return static_cast<T*>(allocate_large(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) noexcept { release_large(block, n * sizeof(T)); }

  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

}  // namespace scenario
