#pragma once

#include <cstdint>

namespace scenario {

/// Which text a record came from, for authors' messages.
enum class SourceKind : std::uint8_t { none, line_source, train_source, marker_pass, stamping };

/// A record's place: its source and the 1-based line of its keyword field (0 = unknown).
struct SourcePlace {
  SourceKind source = SourceKind::none;
  std::int32_t line = 0;

  friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

}  // namespace scenario
