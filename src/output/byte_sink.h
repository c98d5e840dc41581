#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace scenario {

/// Appends little-endian, packed values to a byte string.
class ByteSink {
 public:
  explicit ByteSink(std::string& out) : out_(out) {}

  void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void i16(std::int16_t v) { le(static_cast<std::uint16_t>(v), 2); }
  void u16(std::uint16_t v) { le(v, 2); }
  void i32(std::int32_t v) { le(static_cast<std::uint32_t>(v), 4); }
  void f64(double v) { le(std::bit_cast<std::uint64_t>(v), 8); }
  void bytes(const std::string& s) { out_.append(s); }

 private:
  void le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) {
      out_.push_back(static_cast<char>(static_cast<std::uint8_t>(v >> (8 * i))));
    }
  }

  std::string& out_;
};

}  // namespace scenario
