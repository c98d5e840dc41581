#include <bit>
#include <cstdint>

#include "readback/scenario_facts.h"

namespace scenario::tool {
namespace {

/// One of the thirteen steps: straight (class 0) or a curve class 1 to 6 and its side.
struct Step {
  int curve_class = 0;
  bool left = false;

  double factor() const {
    const double w = k_curve_class_factor[static_cast<std::size_t>(curve_class - 1)];
    return left ? -w : w;
  }
  friend bool operator==(const Step&, const Step&) = default;
};

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

/// The point `step` computes from the two before it, with the build's arithmetic (each
/// difference, product and sum rounded on its own: the build compiles with -ffp-contract=off).
PlanPoint apply(const Step& step, const PlanPoint& before, const PlanPoint& last) {
  const double d0 = last.x - before.x;
  const double d1 = last.y - before.y;
  if (step.curve_class == 0) {
    return {last.x + d0, last.y + d1};
  }
  const double w = step.factor();
  return {last.x + ((d1 * w) + d0), last.y + (d1 - (d0 * w))};
}

bool gives(const Step& step, const PlanPoint& before, const PlanPoint& last, const PlanPoint& p) {
  const PlanPoint q = apply(step, before, last);
  return same_bits(q.x, p.x) && same_bits(q.y, p.y);
}

/// The step that gives `p` exactly: straight first, then the step of the metre before (so that a
/// curve continues as one record), then the twelve curve steps by class, right before left.
std::optional<Step> step_giving(const PlanPoint& before, const PlanPoint& last, const PlanPoint& p,
                                const std::optional<Step>& previous) {
  if (gives(Step{}, before, last, p)) {
    return Step{};
  }
  if (previous && previous->curve_class != 0 && gives(*previous, before, last, p)) {
    return previous;
  }
  for (int curve_class = 1; curve_class <= 6; ++curve_class) {
    for (bool left : {false, true}) {
      const Step step{curve_class, left};
      if (gives(step, before, last, p)) {
        return step;
      }
    }
  }
  return std::nullopt;
}

bool is_point(const std::optional<PlanPoint>& p, double x, double y) {
  return p && same_bits(p->x, x) && same_bits(p->y, y);
}

}  // namespace

PlanSteps plan_steps(const PlanAccess& plan) {
  PlanSteps steps;
  if (!plan.point || plan.last_metre < 1) {
    return steps;
  }
  const std::optional<PlanPoint> first = plan.point(0);
  const std::optional<PlanPoint> second = plan.point(1);
  steps.starts = is_point(first, 0.0, 0.0) && is_point(second, 0.0, 1.0);
  if (!steps.starts) {
    steps.unexplained.push_back(is_point(first, 0.0, 0.0) ? 1 : 0);
    steps.unexplained_count = 1;
    return steps;
  }
  steps.last_computed = 1;
  for (std::int64_t m = plan.last_metre; m >= 2; --m) {
    if (plan.point(m)) {
      steps.last_computed = m;
      break;
    }
  }
  // The points as the steps found give them, which the next steps start from.
  PlanPoint before = *first;
  PlanPoint last = *second;
  std::optional<Step> previous;
  for (std::int64_t m = 2; m <= steps.last_computed; ++m) {
    const std::optional<PlanPoint> p = plan.point(m);
    std::optional<Step> step = p ? step_giving(before, last, *p, previous) : std::nullopt;
    PlanPoint next = p ? *p : PlanPoint{};
    if (!step) {
      if (steps.unexplained.size() < PlanSteps::k_max_unexplained) {
        steps.unexplained.push_back(m);
      }
      ++steps.unexplained_count;
      step = previous.value_or(Step{});
      next = apply(*step, before, last);
    }
    if (previous && *previous == *step) {
      steps.runs.back().last_metre = m;
    } else {
      steps.runs.push_back({m, m, step->curve_class, step->left});
    }
    previous = step;
    before = last;
    last = next;
  }
  return steps;
}

}  // namespace scenario::tool
