#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace scenario {

/// Writes little-endian, packed values through a fixed buffer to a ByteOutput, so that a file of
/// millions of values is never held whole in memory.
class ByteSink {
 public:
  explicit ByteSink(ByteOutput& out)
      : out_(out), buffer_(std::make_unique_for_overwrite<char[]>(k_buffer_bytes)) {}
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;
  ~ByteSink() = default;

  void u8(std::uint8_t v) { le(v, 1); }
  void i16(std::int16_t v) { le(static_cast<std::uint16_t>(v), 2); }
  void u16(std::uint16_t v) { le(v, 2); }
  void i32(std::int32_t v) { le(static_cast<std::uint32_t>(v), 4); }
  void f64(double v) { le(std::bit_cast<std::uint64_t>(v), 8); }
  void bytes(std::string_view s) {
    flush();
    out_.write(s);
  }

  /// Hands what is buffered to the output; call once at the end.
  void flush() {
    out_.write(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

 private:
  void le(std::uint64_t v, std::size_t n) {
    if (used_ + n > k_buffer_bytes) {
      flush();
    }
    for (std::size_t i = 0; i < n; ++i) {
      buffer_[used_ + i] = static_cast<char>(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    used_ += n;
  }

  /// Big enough that a file of millions of values takes a few dozen writes.
  static constexpr std::size_t k_buffer_bytes = 256 * 1024;

  ByteOutput& out_;
  std::unique_ptr<char[]> buffer_;  // left uninitialised: only the bytes used are touched
  std::size_t used_ = 0;
};

/// A ByteOutput that collects everything in a string.
class StringOutput final : public ByteOutput {
 public:
  void write(std::string_view bytes) override { text_.append(bytes); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

}  // namespace scenario
