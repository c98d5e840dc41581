#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/string_output.h"

namespace scenario {

/// Writes little-endian, packed values through a fixed buffer to a ByteOutput, so that a file of
/// millions of values is never held whole in memory. A sink appends to the output, or, made with
/// `at`, stores its bytes from that offset on (so two sinks can fill two parts of one file).
class ByteSink {
 public:
  explicit ByteSink(ByteOutput& out)
      : out_(out), buffer_(std::make_unique_for_overwrite<char[]>(k_buffer_bytes)) {}
  ByteSink(ByteOutput& out, std::uint64_t at) : ByteSink(out) {
    positioned_ = true;
    offset_ = at;
  }
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;
  ~ByteSink() = default;

  void u8(std::uint8_t v) { le<1>(v); }
  void i16(std::int16_t v) { le<2>(static_cast<std::uint16_t>(v)); }
  void u16(std::uint16_t v) { le<2>(v); }
  void i32(std::int32_t v) { le<4>(static_cast<std::uint32_t>(v)); }
  void f64(double v) { le<8>(std::bit_cast<std::uint64_t>(v)); }
  /// A member in the width of its type (output/record_members.def), so a record is written by
  /// visiting its members; the types must match exactly, so nothing is converted on the way.
  template <typename T>
  void put(T v) = delete;
  void put(std::uint8_t v) { u8(v); }
  void put(std::uint16_t v) { u16(v); }
  void put(std::int16_t v) { i16(v); }
  void put(std::int32_t v) { i32(v); }
  void put(double v) { f64(v); }
  /// A text goes into the buffer like any value (a table's texts are short); only one larger
  /// than the whole buffer is handed on directly.
  void bytes(std::string_view s) {
    if (s.empty()) {
      return;
    }
    if (k_buffer_bytes - used_ < s.size()) {
      flush();
      if (s.size() > k_buffer_bytes) {
        hand_on(s);
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, s.data(), s.size());
    used_ += s.size();
  }

  /// Hands what is buffered to the output; call once at the end.
  void flush() {
    hand_on(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

 private:
  void hand_on(std::string_view bytes) {
    if (positioned_) {
      out_.write_at(offset_, bytes);
      offset_ += bytes.size();
    } else {
      out_.write(bytes);
    }
  }

  // The bytes are put together first and stored with one copy of a fixed size: stored one by one
  // through the char buffer, each byte would make the compiler reload the buffer's pointer and
  // fill, as a char may alias them.
  template <std::size_t N>
  void le(std::uint64_t v) {
    if (k_buffer_bytes - used_ < N) {
      flush();
    }
    unsigned char bytes[N];
    for (std::size_t i = 0; i < N; ++i) {
      bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    std::memcpy(buffer_.get() + used_, bytes, N);
    used_ += N;
  }

  /// Big enough that a file of millions of values takes a few dozen writes.
  static constexpr std::size_t k_buffer_bytes = 256 * 1024;

  ByteOutput& out_;
  std::unique_ptr<char[]> buffer_;  // left uninitialised: only the bytes used are touched
  std::size_t used_ = 0;
  bool positioned_ = false;
  std::uint64_t offset_ = 0;  // where the next bytes go, when positioned
};

}  // namespace scenario
