#pragma once

#include <cstdint>
#include <vector>

#include "readback/scenario_facts.h"

namespace scenario::tool {

/// One vertex of a thinned plan: a metre and its point.
struct PlanVertex {
  std::int64_t metre = 0;
  double x = 0;
  double y = 0;
};

/// The plan at one precision: pieces of metres with values (a metre without one ends a piece),
/// each a polyline whose straight interpolation between vertices, by metre, lies within
/// `tolerance_m` of every metre's point.
struct PlanLevel {
  double tolerance_m = 0;
  std::vector<std::vector<PlanVertex>> pieces;
  std::size_t vertices() const;
};

/// The finest precision the page needs: at its closest zoom (three cells across a screen) a
/// pixel is about 15 cm, so 5 cm never shows.
inline constexpr double k_finest_tolerance_m = 0.05;
/// The most vertices a level may hold; a plan that needs more (one that bends every metre) is
/// thinned with a coarser tolerance.
inline constexpr std::size_t k_max_level_vertices = 250'000;

/// The plan in levels of detail, finest first, each ten times coarser than the one before and
/// left out when it would hardly be smaller: the page draws from the coarsest level whose
/// tolerance is below half a pixel. Only finite points count.
std::vector<PlanLevel> plan_levels(const PlanAccess& plan);

/// The vertices of `points` (by rising metre) that keep the straight interpolation by metre
/// within `tolerance` of every point: the first and the last, and, where a stretch strays
/// further, the point that strays most (or the middle one, when that point lies near an end of
/// the stretch), recursively.
std::vector<PlanVertex> thin_points(const std::vector<PlanVertex>& points, double tolerance);

}  // namespace scenario::tool
