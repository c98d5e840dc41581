#include <cmath>
#include <cstdio>

#include "readback/scenario_facts.h"

namespace scenario::tool {
namespace {

/// The curvature factors of the six curve classes, per metre.
constexpr const auto& k_class_factor = k_curve_class_factor;
/// Metres turning less than half the smallest class are straight.
constexpr double k_least_curvature = k_class_factor[0] / 2;
/// Metres whose curvature stays this close to the first metre's belong to one curve.
constexpr double k_same_curve = 0.05;

int class_of(double curvature) {
  const double w = std::fabs(curvature);
  for (std::size_t i = 0; i < std::size(k_class_factor); ++i) {
    if (std::fabs(w - k_class_factor[i]) <= k_same_curve * k_class_factor[i]) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

/// The curve being gathered.
struct Open {
  std::int64_t first = 0;  // first metre turned
  std::int64_t last = 0;
  double first_w = 0;
  double sum_w = 0;
};

CurveFact close(const Open& o) {
  const double w = o.sum_w / static_cast<double>(o.last - o.first + 1);
  return {o.first - 1, o.last, w, 1.0 / std::fabs(w), class_of(w), w > 0};
}

}  // namespace

std::vector<CurveFact> plan_curves(const PlanAccess& plan, bool& cut) {
  std::vector<CurveFact> curves;
  cut = false;
  if (!plan.point) {
    return curves;
  }
  std::optional<Open> open;
  auto finish = [&] {
    if (open) {
      if (curves.size() < k_max_curves) {
        curves.push_back(close(*open));
      } else {
        cut = true;
      }
      open.reset();
    }
  };
  // The two points before the current metre, while they are consecutive metres with values.
  std::optional<PlanPoint> before;
  std::optional<PlanPoint> last;
  for (std::int64_t m = 0; m <= plan.last_metre; ++m) {
    const std::optional<PlanPoint> p = plan.point(m);
    double w = 0;
    bool turned = false;
    if (p && last && before) {
      const double ax = last->x - before->x;
      const double ay = last->y - before->y;
      const double dx = p->x - last->x;
      const double dy = p->y - last->y;
      // A curve step turns the step (a) into (a0 + w a1, a1 - w a0): the cross product of the
      // two is -w |a|^2 and their dot product |a|^2.
      const double dot = ax * dx + ay * dy;
      const double cross = ax * dy - ay * dx;
      if (dot > 0 && std::isfinite(dot) && std::isfinite(cross)) {
        w = -cross / dot;
        turned = std::isfinite(w) && std::fabs(w) >= k_least_curvature;
      }
    }
    if (turned) {
      const bool same = open && (w > 0) == (open->first_w > 0) && open->last == m - 1 &&
                        std::fabs(w - open->first_w) <= k_same_curve * std::fabs(open->first_w);
      if (!same) {
        finish();
        open = Open{m, m, w, 0};
      }
      open->last = m;
      open->sum_w += w;
    } else {
      finish();
    }
    before = last;
    last = p && std::isfinite(p->x) && std::isfinite(p->y) ? p : std::nullopt;
    if (!last) {
      before.reset();
    }
  }
  finish();
  return curves;
}

std::string curve_text(const CurveFact& c) {
  char radius[64];
  std::snprintf(radius, sizeof radius, "radius %.0f m", c.radius_m);
  std::string text = c.right ? "right-hand curve" : "left-hand curve";
  if (c.curve_class != 0) {
    text += " of class " + std::to_string(c.curve_class);
  } else {
    text += " of no class";
  }
  return text + " (" + radius + ", " + std::to_string(c.end_m - c.start_m) + " m)";
}

}  // namespace scenario::tool
