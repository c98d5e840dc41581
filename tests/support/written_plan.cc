#include "support/written_plan.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "output/binary_files.h"

namespace scenario::testing {

namespace {

std::uint64_t little_endian(std::string_view bytes, std::size_t at, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    v |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  }
  return v;
}

}  // namespace

WrittenPlan::WrittenPlan(std::string_view bytes) {
  std::size_t at = 0;
  while (at + 2 <= bytes.size()) {
    const std::uint64_t tag = little_endian(bytes, at, 2);
    double value = 0.0;
    if (tag == 2 && at + 4 <= bytes.size()) {
      value = static_cast<std::int16_t>(little_endian(bytes, at + 2, 2));
      at += 4;
    } else if (tag == 5 && at + 10 <= bytes.size()) {
      value = std::bit_cast<double>(little_endian(bytes, at + 2, 8));
      at += 10;
    } else if (tag == 0) {
      at += 2;
    } else {
      break;
    }
    tags_.push_back(static_cast<ProfileTag>(tag));
    values_.push_back(value);
  }
  if (at != bytes.size() || tags_.size() % 2 != 0) {
    ADD_FAILURE() << "not a profile file: element " << tags_.size() << " at offset " << at;
    tags_.clear();
    values_.clear();
  }
  metres_ = static_cast<std::int64_t>(tags_.size() / 2);
}

WrittenPlan WrittenPlan::of(const LineProfile& profile) {
  return WrittenPlan(encode_profile(profile));
}

}  // namespace scenario::testing
