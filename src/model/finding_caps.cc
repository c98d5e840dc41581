/*
 * Bounds the findings a build keeps, both per line and in total, and tallies each one it drops by
 * finding and severity.
 */
#include "model/finding_caps.h"

namespace scenario {

bool FindingCaps::admit(const Diagnostic& finding, std::size_t kept) {
  // Findings with no line (a file that cannot be read or written) are few and never cut.
  if (finding.place.line > 0) {
    // Only consecutive findings on one place count together; coming back to an earlier line starts
    // its count at 1 again.
    if (finding.place == line_) {
      ++on_line_;
    } else {
      line_ = finding.place;
      on_line_ = 1;
    }
  }
  // Example: the 51st finding in a row on one line is refused even while fewer than in_all are
  // kept.
  if (kept < in_all_ && (finding.place.line <= 0 || on_line_ <= k_per_line)) {
    return true;
  }
  omit(finding.finding, finding.severity);
  return false;
}

void FindingCaps::omit(Finding finding, Severity severity, std::uint64_t count) {
  if (count == 0) {
    return;
  }
  for (OmittedFindings& o : omitted_) {
    if (o.finding == finding && o.severity == severity) {
      o.count += count;
      return;
    }
  }
  omitted_.push_back(OmittedFindings{finding, severity, count});
}

std::uint64_t FindingCaps::omitted_of(Severity severity) const {
  std::uint64_t n = 0;
  for (const OmittedFindings& o : omitted_) {
    n += o.severity == severity ? o.count : 0;
  }
  return n;
}

}  // namespace scenario
