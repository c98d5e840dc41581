#pragma once

#include <cstdint>
#include <string>

namespace scenario::bench {

/// A line source and a train source for a line of `length` metres whose content grows in
/// proportion to the length, within the sources' limits: curves, gradients, mountain spans,
/// speed-indicator and location boards, speed limits, stations, signals and slowdowns, placed so
/// that the build ends without an error code.
struct GeneratedSources {
  std::string line;
  std::string train;
};

GeneratedSources generate_sources(std::int32_t length);

}  // namespace scenario::bench
