#include "scenario_tool/view/plan_levels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace scenario::tool {
namespace {

/// Levels after the finest, each this many times coarser.
constexpr double k_level_factor = 10;
constexpr int k_coarser_levels = 4;
/// The finest level is thinned this many metres at a time.
constexpr std::size_t k_stretch_metres = 1 << 16;
/// A level that keeps more than this share of the finer one's vertices is left out.
constexpr double k_worth_a_level = 0.7;

/// How far `p` lies from where the straight interpolation between `a` and `b` puts its metre.
double stray(const PlanVertex& a, const PlanVertex& b, const PlanVertex& p) {
  const double t = static_cast<double>(p.metre - a.metre) / static_cast<double>(b.metre - a.metre);
  const double x = a.x + (b.x - a.x) * t;
  const double y = a.y + (b.y - a.y) * t;
  const double d = std::hypot(p.x - x, p.y - y);
  // Points so far apart that the distance overflows stray without bound: they are kept.
  return std::isfinite(d) ? d : HUGE_VAL;
}

std::vector<std::vector<PlanVertex>> thin_pieces(const std::vector<std::vector<PlanVertex>>& from,
                                                 double tolerance) {
  std::vector<std::vector<PlanVertex>> out;
  out.reserve(from.size());
  for (const auto& piece : from) {
    out.push_back(thin_points(piece, tolerance));
  }
  return out;
}

std::size_t count(const std::vector<std::vector<PlanVertex>>& pieces) {
  std::size_t n = 0;
  for (const auto& p : pieces) {
    n += p.size();
  }
  return n;
}

/// Keeps every n-th vertex of each piece (and its last), n chosen to stay within the cap.
void cap_vertices(std::vector<std::vector<PlanVertex>>& pieces) {
  const std::size_t n = count(pieces);
  if (n <= k_max_level_vertices) {
    return;
  }
  const std::size_t every = (n + k_max_level_vertices - 1) / k_max_level_vertices + 1;
  for (auto& piece : pieces) {
    std::vector<PlanVertex> kept;
    for (std::size_t i = 0; i < piece.size(); i += every) {
      kept.push_back(piece[i]);
    }
    if (kept.back().metre != piece.back().metre) {
      kept.push_back(piece.back());
    }
    piece = std::move(kept);
  }
}

}  // namespace

std::size_t PlanLevel::vertices() const {
  return count(pieces);
}

std::vector<PlanVertex> thin_points(const std::vector<PlanVertex>& points, double tolerance) {
  if (points.size() <= 2) {
    return points;
  }
  std::vector<bool> keep(points.size(), false);
  keep.front() = keep.back() = true;
  // Stretches still to look at, as index pairs; a stack, so that no input nests calls deeply.
  std::vector<std::pair<std::size_t, std::size_t>> todo{{0, points.size() - 1}};
  while (!todo.empty()) {
    const auto [a, b] = todo.back();
    todo.pop_back();
    double worst = -1;
    std::size_t at = a;
    for (std::size_t i = a + 1; i < b; ++i) {
      const double d = stray(points[a], points[b], points[i]);
      if (d > worst) {
        worst = d;
        at = i;
      }
    }
    if (worst > tolerance) {
      // Split at the point that strays most when it lies in the middle half, else in the
      // middle: every split then shortens the stretches by a quarter at least, so that no
      // plan costs more than a few dozen passes over its metres.
      if (at - a < (b - a) / 4 || b - at < (b - a) / 4) {
        at = a + (b - a) / 2;
      }
      keep[at] = true;
      todo.push_back({a, at});
      todo.push_back({at, b});
    }
  }
  std::vector<PlanVertex> out;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (keep[i]) {
      out.push_back(points[i]);
    }
  }
  return out;
}

std::vector<PlanLevel> plan_levels(const PlanAccess& plan) {
  std::vector<PlanLevel> levels;
  if (!plan.point) {
    return levels;
  }
  // The finest level, piece by piece, each thinned a stretch of metres at a time (the stretch's
  // last point starts the next one), so that only that stretch is held whole.
  PlanLevel finest{k_finest_tolerance_m, {}};
  std::vector<PlanVertex> piece;
  std::vector<PlanVertex> stretch;
  auto thin_stretch = [&] {
    if (stretch.empty()) {
      return;
    }
    const std::vector<PlanVertex> kept = thin_points(stretch, finest.tolerance_m);
    piece.insert(piece.end(), kept.begin() + (piece.empty() ? 0 : 1), kept.end());
    stretch.assign(1, stretch.back());
  };
  auto end_piece = [&] {
    if (stretch.size() > 1 || piece.empty()) {
      thin_stretch();
    }
    if (!piece.empty()) {
      finest.pieces.push_back(std::move(piece));
    }
    piece.clear();
    stretch.clear();
  };
  stretch.reserve(k_stretch_metres);
  for (std::int64_t m = 0; m <= plan.last_metre; ++m) {
    const auto p = plan.point(m);
    if (p && std::isfinite(p->x) && std::isfinite(p->y)) {
      stretch.push_back({m, p->x, p->y});
      if (stretch.size() == k_stretch_metres) {
        thin_stretch();
      }
    } else {
      end_piece();
    }
  }
  end_piece();
  // A plan that bends at every metre: thinned more coarsely until it fits.
  for (int i = 0; i < 3 && finest.vertices() > k_max_level_vertices; ++i) {
    finest.tolerance_m *= k_level_factor;
    finest.pieces = thin_pieces(finest.pieces, finest.tolerance_m);
  }
  cap_vertices(finest.pieces);
  if (finest.pieces.empty()) {
    return levels;
  }
  levels.push_back(std::move(finest));
  double tolerance = levels.back().tolerance_m;
  for (int i = 0; i < k_coarser_levels; ++i) {
    tolerance *= k_level_factor;
    const PlanLevel& finer = levels.back();
    PlanLevel coarser{tolerance, thin_pieces(finer.pieces, tolerance)};
    // A level hardly smaller than the one before is left out: that one serves.
    if (static_cast<double>(coarser.vertices()) <=
        k_worth_a_level * static_cast<double>(finer.vertices())) {
      levels.push_back(std::move(coarser));
    }
  }
  return levels;
}

}  // namespace scenario::tool
