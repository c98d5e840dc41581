#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace scenario {

/// A ByteOutput that collects everything in a string, as a file would hold it.
class StringOutput final : public ByteOutput {
 public:
  void write(std::string_view bytes) override {
    write_at(position_, bytes);
    position_ += bytes.size();
  }
  void write_at(std::uint64_t offset, std::string_view bytes) override {
    const std::size_t at = static_cast<std::size_t>(offset);
    if (text_.size() < at + bytes.size()) {
      text_.resize(at + bytes.size());
    }
    text_.replace(at, bytes.size(), bytes);
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
  std::size_t position_ = 0;
};

}  // namespace scenario
