#pragma once

#include <cstdint>
#include <string>

#include "scenario_generator.h"

namespace scenario::bench {

/// A line source and a train source that use every record kind with values at the edges of
/// their ranges, drawn from `seed`: narrowed values (a gradient of 200, an adhesion of 300, a
/// signal's digits that spill into each other, a marker value of 40000), curves that adjoin and
/// overlap, mountain spans that join, slowdowns without warning board, at a half cell and in one
/// cell, stations of every kind of type up to the table's limit, location boards written out of
/// their order along the line, signals whose approach codes overlap each other's and the
/// stations' (some written before the stations, so that the station's codes win), marker points
/// where the automatic pass would place its own. Every build ends without an error code.
/// `length` 0 lets the seed choose a line of 6 to 60 km.
GeneratedSources edge_sources(std::uint64_t seed, std::int32_t length = 0);

/// The scenario name and train code of the scenario of `seed`.
std::string edge_scenario_name(std::uint64_t seed);
std::string edge_train_code(std::uint64_t seed);

}  // namespace scenario::bench
