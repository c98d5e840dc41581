#pragma once

// Findings past a bound are counted, not kept: a flood of one mistake (a record repeated on one
// long line, a million rounded numbers) costs neither memory nor the author's screen, and the
// counts still say how many there were.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/diagnostic.h"
#include "model/source_place.h"

namespace scenario {

/// How many findings of one code and severity were left out.
struct OmittedFindings {
  Finding finding{};
  Severity severity = Severity::warning;
  std::uint64_t count = 0;
};

/// Keeps at most `k_per_line` findings on one line of a source and `in_all` in all; counts the
/// rest by code and severity.
class FindingCaps {
 public:
  static constexpr std::size_t k_per_line = 50;
  static constexpr std::size_t k_in_all = 1000;

  explicit FindingCaps(std::size_t in_all = k_in_all) : in_all_(in_all) {}

  /// Whether `finding` may join the `kept` findings before it; when not, it is counted.
  bool admit(const Diagnostic& finding, std::size_t kept);
  /// Counts `count` findings of `finding` and `severity` as left out.
  void omit(Finding finding, Severity severity, std::uint64_t count = 1);

  const std::vector<OmittedFindings>& omitted() const { return omitted_; }
  /// The findings of `severity` left out.
  std::uint64_t omitted_of(Severity severity) const;

 private:
  std::size_t in_all_;
  SourcePlace line_;  // the line the last findings stood on, and how many stood there
  std::size_t on_line_ = 0;
  std::vector<OmittedFindings> omitted_;
};

}  // namespace scenario
