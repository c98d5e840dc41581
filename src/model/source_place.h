#pragma once

#include <cstdint>

namespace scenario {

/// Which text a record came from, for authors' messages: a source, a step of the build, or one
/// of the driver's documents that `check --documents` compares with the sources.
enum class SourceKind : std::uint8_t {
  none,
  line_source,
  train_source,
  marker_pass,
  stamping,
  train_card,
  slowdown_order,
  notes,
};

/// A record's place: its source and the 1-based line of its keyword field (0 = unknown).
struct SourcePlace {
  SourceKind source = SourceKind::none;
  std::int32_t line = 0;

  friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

}  // namespace scenario
