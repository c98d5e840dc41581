#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace scenario {

/// Curvature factor (per metre) of each curve class 1 to 6: radii of about 10,000 m down to
/// 333 m. A left-hand curve turns by the negated factor.
inline constexpr std::array<double, 6> k_curve_class_factor = {0.0001, 0.0002, 0.0004,
                                                               0.001,  0.002,  0.003};

/// What an element of the plan holds; the numbers are the tags written to the profile file.
enum class ProfileTag : std::uint8_t { empty = 0, integer = 2, real = 5 };

/// How the metres of one run of the plan are computed from the two metres before each.
enum class PlanStep : std::uint8_t { straight, curve };

/// Consecutive metres computed with the same step, up to and including `last_metre`.
struct PlanRun {
  std::int32_t last_metre = 0;
  PlanStep step = PlanStep::straight;
  double factor = 0.0;  // curvature per metre of a curve run; negative turns left
};

/// A point of the plan: x (row 0) and y (row 1) in metres.
struct PlanPoint {
  double x = 0.0;
  double y = 0.0;
};

/// The plan of the line seen from above: x (row 0) and y (row 1) in metres for metres 0 .. M.
/// Metres 0 and 1 hold 16-bit integers once the starting points are set, metres 2 up to the
/// running metre hold doubles, and the rest is empty. What the line source says is kept, not the
/// metres: the starting points and, in the order the curve records were read, the runs of straight
/// and curve steps they computed. The metres are computed again, exactly, wherever they are read
/// (the profile file's writer), so the plan takes the same memory for every line length.
class LineProfile {
 public:
  bool exists() const { return exists_; }

  /// Creates the plan afresh for metres 0 .. `last_metre`, every element empty. Throws ModelError
  /// when `last_metre` is negative.
  void create(std::int64_t last_metre);
  void clear();

  /// The last metre M. Throws ModelError when there is no plan.
  std::int32_t last_metre() const;

  /// Metres 0 and 1: (0, 0) and (0, 1), a first step of one metre along +y. Throws ModelError
  /// when there is no plan, or when it ends at metre 0 (which then holds its point).
  void set_starting_points();
  /// How many metres from metre 0 on hold their starting point: 0, 1 or 2.
  std::int32_t starting_metres() const { return starting_metres_; }

  /// Computes the metres from `next_metre()` up to and including `metre` with the straight step
  /// (each continues the step from the metre two before to the one before), or with the curve
  /// step that also turns it by the curvature factor `w`. Nothing when `metre` is below
  /// `next_metre()`. Throws ModelError when `metre` lies beyond the plan.
  void straight_to(std::int64_t metre);
  void curve_to(std::int64_t metre, double w);

  /// The first metre not yet computed: 2 until a step has been taken.
  std::int64_t next_metre() const { return next_metre_; }
  /// The runs of steps in the order they were taken, together covering metres 2 .. next - 1.
  const std::vector<PlanRun>& runs() const { return runs_; }

 private:
  void add_run(std::int64_t metre, PlanStep step, double w);

  bool exists_ = false;
  std::int32_t starting_metres_ = 0;
  std::int32_t last_metre_ = 0;
  std::int64_t next_metre_ = 2;
  std::vector<PlanRun> runs_;
};

/// Calls `visit(point)` for each computed metre of the plan, 2, 3, ... up to `next_metre()` - 1,
/// in order, each point as the arithmetic of its step gives it: every difference, product and sum
/// rounded to double on its own, in the written order (the build compiles with -ffp-contract=off,
/// so no product and sum here is fused).
template <typename Visit>
void for_each_computed_metre(const LineProfile& profile, Visit&& visit) {
  // Metres 0 and 1; without starting points they are empty, and an empty element counts as 0.
  PlanPoint before{0.0, 0.0};
  PlanPoint last{0.0, profile.starting_metres() == 2 ? 1.0 : 0.0};
  std::int64_t metre = 2;
  for (const PlanRun& run : profile.runs()) {
    if (run.step == PlanStep::straight) {
      for (; metre <= run.last_metre; ++metre) {
        const double d0 = last.x - before.x;
        const double d1 = last.y - before.y;
        before = last;
        last = PlanPoint{last.x + d0, last.y + d1};
        visit(last);
      }
    } else {
      const double w = run.factor;
      for (; metre <= run.last_metre; ++metre) {
        const double d0 = last.x - before.x;
        const double d1 = last.y - before.y;
        before = last;
        last = PlanPoint{last.x + ((d1 * w) + d0), last.y + (d1 - (d0 * w))};
        visit(last);
      }
    }
  }
}

}  // namespace scenario
