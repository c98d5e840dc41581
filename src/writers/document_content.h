#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

/// The fixed lines of the five documents the program carries, in file order. Texts are UTF-8 here
/// and become Windows-1252 when written.
std::span<const std::string_view> line_source_lines();
std::span<const std::string_view> train_source_lines();
std::span<const std::string_view> notes_lines();
std::span<const std::string_view> slowdown_order_lines();
std::span<const std::string_view> train_card_lines();

/// Lines made once and kept for the program's run, seen as the views the writers take.
class KeptLines {
 public:
  explicit KeptLines(std::vector<std::string> lines)
      : lines_(std::move(lines)), views_(lines_.begin(), lines_.end()) {}
  KeptLines(const KeptLines&) = delete;
  KeptLines& operator=(const KeptLines&) = delete;
  std::span<const std::string_view> views() const { return views_; }

 private:
  std::vector<std::string> lines_;  // before `views_`, which look into it
  std::vector<std::string_view> views_;
};

}  // namespace scenario
