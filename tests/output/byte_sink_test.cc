#include "output/byte_sink.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scenario {
namespace {

/// Keeps each write apart, to see where the sink hands its bytes on.
class RecordingOutput final : public ByteOutput {
 public:
  void write(std::string_view bytes) override { writes.emplace_back(bytes); }
  void write_at(std::uint64_t /*offset*/, std::string_view /*bytes*/) override {
    ADD_FAILURE() << "an appending sink stored at an offset";
  }
  std::vector<std::string> writes;
};

std::string joined(const std::vector<std::string>& writes) {
  std::string all;
  for (const std::string& w : writes) {
    all += w;
  }
  return all;
}

// Texts of every size around the buffer's (256 KiB) land between the values around them, in
// order; short ones stay in the buffer, so a table of short texts is one write, not two per text.
TEST(ByteSinkTest, TextsOfAnySizeKeepTheirPlaceAndShortOnesAreBuffered) {
  constexpr std::size_t k_buffer = 256 * 1024;
  const std::size_t sizes[] = {0,     1, 12, k_buffer - 3, k_buffer - 2, k_buffer, k_buffer + 1,
                               600000};
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    RecordingOutput out;
    ByteSink sink(out);
    sink.u16(0x0102);
    const std::string text(size, 'T');
    sink.bytes(text);
    sink.i32(-2);
    sink.flush();
    EXPECT_EQ(joined(out.writes), std::string("\x02\x01", 2) + text + "\xFE\xFF\xFF\xFF");
  }

  RecordingOutput out;
  ByteSink sink(out);
  for (int entry = 0; entry < 87; ++entry) {
    sink.u8(1);
    sink.bytes("RIMINI MIRAMARE");
    sink.i16(7);
  }
  sink.flush();
  ASSERT_EQ(out.writes.size(), 1u);
  EXPECT_EQ(out.writes[0].size(), 87u * 18u);
}

// Two sinks fill one output as they fill the profile file: one appends, the other stores from an
// offset beyond the end, each through its own buffer, in any order of their flushes.
TEST(ByteSinkTest, AnAppendingAndAPositionedSinkFillTheirOwnParts) {
  constexpr std::size_t k_part = 300000;  // more than one buffer
  StringOutput out;
  ByteSink first(out);
  ByteSink second(out, 2 * k_part);
  for (std::size_t i = 0; i < k_part / 2; ++i) {
    first.u16(0x4141);
    second.u16(0x4242);
  }
  second.flush();
  first.flush();
  ASSERT_EQ(out.text().size(), 3 * k_part);
  EXPECT_EQ(out.text().substr(0, k_part), std::string(k_part, 'A'));
  EXPECT_EQ(out.text().substr(k_part, k_part), std::string(k_part, '\0'));
  EXPECT_EQ(out.text().substr(2 * k_part), std::string(k_part, 'B'));
  out.write("C");
  EXPECT_EQ(out.text()[k_part], 'C');
}

}  // namespace
}  // namespace scenario
