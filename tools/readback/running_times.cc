#include "readback/running_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "readback/describe.h"

namespace scenario::tool {
namespace {

constexpr std::int64_t k_cell_m = 50;
constexpr double k_kmh_per_mps = 3.6;
constexpr double k_infinite = std::numeric_limits<double>::infinity();
/// A step back of more than half a day between two timed stations is the clock passing midnight,
/// as the checks of the whole scenario read it.
constexpr std::int64_t k_rollover_step_s = 12 * 3600;
constexpr std::int64_t k_day_s = 24 * 3600;
/// The curve gets a point at every 5 km/h of speed gained or lost.
constexpr double k_curve_step_kmh = 5.0;

/// A stretch of a section over which one speed holds.
struct Piece {
  std::int64_t from_m = 0;
  std::int64_t to_m = 0;
  std::int64_t kmh = 0;
  bool slowdown = false;
};

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

/// The limits of the cells from `a` to `b`: one piece per run of the speed limit (0 km/h where no
/// cell carries a limit: before the grid and in its last three cells).
std::vector<Piece> limit_pieces(const std::vector<ValueRun>& runs, std::int64_t a, std::int64_t b) {
  std::vector<Piece> pieces;
  std::int64_t p = a;
  while (p < b) {
    const std::int64_t cell = floor_div(p, k_cell_m);
    const auto it = std::lower_bound(runs.begin(), runs.end(), cell,
                                     [](const ValueRun& r, auto c) { return r.last_cell < c; });
    const bool inside = it != runs.end() && it->first_cell <= cell;
    const std::int64_t end = inside             ? (it->last_cell + 1) * k_cell_m
                             : it != runs.end() ? it->first_cell * k_cell_m
                                                : b;
    const std::int64_t q = std::min(end, b);
    pieces.push_back({p, q, inside ? it->value : 0, false});
    p = q;
  }
  return pieces;
}

/// Splits the piece that strictly contains `x` in two; returns the index of the first piece that
/// starts at or after `x`.
std::size_t split_at(std::vector<Piece>& pieces, std::int64_t x) {
  const auto it = std::lower_bound(pieces.begin(), pieces.end(), x,
                                   [](const Piece& p, std::int64_t m) { return p.to_m <= m; });
  if (it == pieces.end()) {
    return pieces.size();
  }
  const auto index = static_cast<std::size_t>(it - pieces.begin());
  if (it->from_m >= x) {
    return index;
  }
  Piece tail = *it;
  tail.from_m = x;
  it->to_m = x;
  pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(index) + 1, tail);
  return index + 1;
}

/// Lowers the pieces from `a` to `b` to a slowdown's speed. A slowdown of no length (a start
/// without an end) is a point the train passes at its speed: a piece of no length.
void apply_slowdown(std::vector<Piece>& pieces, std::int64_t a, std::int64_t b, std::int64_t kmh) {
  std::size_t i = split_at(pieces, a);
  if (a == b) {
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i), Piece{a, a, kmh, true});
    return;
  }
  split_at(pieces, b);
  for (; i < pieces.size() && pieces[i].to_m <= b; ++i) {
    if (pieces[i].from_m >= a) {
      pieces[i].kmh = std::min(pieces[i].kmh, kmh);
      pieces[i].slowdown = true;
    }
  }
}

/// The speed (m/s) reached from `u` over `d` metres at `rate`.
double reached(double u, double rate, double d) {
  return std::sqrt(u * u + 2 * rate * d);
}

/// Adds the points of a speed change from `v0` to `v1` (m/s) starting at `x0`, at constant
/// `rate` (acceleration or braking), one every 5 km/h.
void add_change(std::vector<SpeedPoint>& curve, double x0, double v0, double v1, double rate) {
  const double step = k_curve_step_kmh / k_kmh_per_mps;
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(v1 - v0) / step)));
  for (int k = 1; k <= n; ++k) {
    const double v = v0 + (v1 - v0) * k / n;
    curve.push_back({x0 + std::fabs(v * v - v0 * v0) / (2 * rate), v * k_kmh_per_mps});
  }
}

/// The estimate's time over one piece entered at `u` and left at `w` (both at most its limit),
/// with its points added to `curve`.
double piece_time(const Piece& piece, double u, double w, const ResolvedModel& m,
                  std::vector<SpeedPoint>& curve) {
  const double a = m.acceleration_mps2;
  const double b = m.braking_mps2;
  const double length = static_cast<double>(piece.to_m - piece.from_m);
  const double x0 = static_cast<double>(piece.from_m);
  const double v = static_cast<double>(piece.kmh) / k_kmh_per_mps;
  curve.push_back({x0, u * k_kmh_per_mps});
  if (length <= 0) {
    curve.push_back({x0, w * k_kmh_per_mps});
    return 0;
  }
  const double up = (v * v - u * u) / (2 * a);    // metres to reach the limit
  const double down = (v * v - w * w) / (2 * b);  // metres to brake from it
  if (up + down <= length) {
    add_change(curve, x0, u, v, a);
    const double brake_from = x0 + length - down;
    curve.push_back({brake_from, v * k_kmh_per_mps});
    add_change(curve, brake_from, v, w, b);
    return (v - u) / a + (length - up - down) / v + (v - w) / b;
  }
  // The limit is not reached: accelerate until the braking curve to `w` is met.
  const double d1 = (w * w - u * u + 2 * b * length) / (2 * (a + b));
  const double peak = reached(u, a, std::max(d1, 0.0));
  add_change(curve, x0, u, peak, a);
  add_change(curve, x0 + d1, peak, w, b);
  return (peak - u) / a + (peak - w) / b;
}

/// The estimate over the pieces: the fastest run that keeps every limit, from rest to rest.
double estimate(const std::vector<Piece>& pieces, const ResolvedModel& m,
                std::vector<SpeedPoint>& curve) {
  const std::size_t n = pieces.size();
  auto limit = [&](std::size_t i) { return static_cast<double>(pieces[i].kmh) / k_kmh_per_mps; };
  // The speed allowed where piece i begins: the lower of the two limits met there; at rest at
  // both ends.
  std::vector<double> bound(n + 1, 0.0);
  for (std::size_t i = 1; i < n; ++i) {
    bound[i] = std::min(limit(i - 1), limit(i));
  }
  std::vector<double> forward(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double length = static_cast<double>(pieces[i].to_m - pieces[i].from_m);
    forward[i + 1] = std::min(bound[i + 1], reached(forward[i], m.acceleration_mps2, length));
  }
  std::vector<double> backward(n + 1, 0.0);
  for (std::size_t i = n; i-- > 0;) {
    const double length = static_cast<double>(pieces[i].to_m - pieces[i].from_m);
    backward[i] = std::min(bound[i], reached(backward[i + 1], m.braking_mps2, length));
  }
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    total += piece_time(pieces[i], std::min(forward[i], backward[i]),
                        std::min(forward[i + 1], backward[i + 1]), m, curve);
  }
  // Points of one metre and speed once.
  curve.erase(std::unique(curve.begin(), curve.end(),
                          [](const SpeedPoint& x, const SpeedPoint& y) {
                            return x.metre == y.metre && x.speed_kmh == y.speed_kmh;
                          }),
              curve.end());
  return total;
}

RunningSection section_between(const ScenarioFacts& facts, const StationFact& from,
                               const StationFact& to, const ResolvedModel& model) {
  RunningSection s;
  s.from = &from;
  s.to = &to;
  s.distance_m = to.position_m - from.position_m;
  s.scheduled_s = *to.time_s - *from.time_s;
  if (s.scheduled_s < -k_rollover_step_s) {
    s.scheduled_s += k_day_s;
    s.over_midnight = true;
  }
  std::vector<Piece> pieces = limit_pieces(facts.speed_limit, from.position_m, to.position_m);
  for (const SlowdownFact& sd : facts.slowdowns) {
    const std::int64_t a = std::max(sd.start_m, from.position_m);
    const std::int64_t b = std::min(std::max(sd.end_m, sd.start_m), to.position_m);
    if (a <= b && a >= from.position_m && b <= to.position_m) {
      apply_slowdown(pieces, a, b, sd.speed_kmh);
    }
  }
  for (const Piece& p : pieces) {
    if (p.to_m == p.from_m) {
      continue;
    }
    s.top_limit_kmh = std::max(s.top_limit_kmh, p.kmh);
    s.through_slowdown = s.through_slowdown || p.slowdown;
    if (p.kmh <= 0 && !s.blocked) {
      s.blocked = Blocked{p.from_m, p.to_m};
    }
    s.least_s += p.kmh > 0 ? static_cast<double>(p.to_m - p.from_m) /
                                 (static_cast<double>(p.kmh) / k_kmh_per_mps)
                           : 0;
  }
  if (s.blocked) {
    s.least_s = k_infinite;
    s.estimate_s = k_infinite;
  } else {
    s.estimate_s = estimate(pieces, model, s.curve);
  }
  const double scheduled = static_cast<double>(s.scheduled_s);
  s.verdict = scheduled < s.least_s ? SectionVerdict::cannot_be_kept
              : scheduled < s.estimate_s * (1 + model.margin_percent / 100) ? SectionVerdict::tight
                                                                            : SectionVerdict::fine;
  return s;
}

/// A rate as authors write it: "0.4", "0.675", "5".
std::string rate_text(double rate) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", rate);
  std::string text = buffer;
  while (text.back() == '0') {
    text.pop_back();
  }
  if (text.back() == '.') {
    text.pop_back();
  }
  return text;
}

}  // namespace

ResolvedModel resolve_model(const TrainModel& model, std::int64_t braked_mass_percent) {
  ResolvedModel r;
  r.acceleration_mps2 = model.acceleration_mps2;
  r.margin_percent = model.margin_percent;
  r.braked_mass_percent = braked_mass_percent;
  if (model.braking_mps2) {
    r.braking_mps2 = *model.braking_mps2;
    r.braking_source = BrakingSource::given;
  } else if (braked_mass_percent > 0) {
    r.braking_mps2 = std::clamp(static_cast<double>(braked_mass_percent) * k_braking_per_percent,
                                k_least_braking_mps2, k_most_braking_mps2);
    r.braking_source = BrakingSource::braked_mass;
  }
  return r;
}

std::string rates_text(const ResolvedModel& m) {
  std::string text = "acceleration " + rate_text(m.acceleration_mps2) + " m/s², braking " +
                     rate_text(m.braking_mps2) + " m/s²";
  if (m.braking_source == BrakingSource::braked_mass) {
    text += " from the braked mass of " + std::to_string(m.braked_mass_percent) + " %";
  }
  return text;
}

std::string model_text(const ResolvedModel& m) {
  return rates_text(m) + ", margin " + rate_text(m.margin_percent) + " %";
}

double RunningSection::average_kmh() const {
  return scheduled_s > 0
             ? static_cast<double>(distance_m) / static_cast<double>(scheduled_s) * k_kmh_per_mps
             : 0;
}

RunningTimes running_times(const ScenarioFacts& facts, const ResolvedModel& model) {
  RunningTimes times;
  times.model = model;
  const StationFact* previous = nullptr;
  for (const StationFact& station : facts.stations) {
    if (!station.time_s) {
      continue;
    }
    ++times.timed_stations;
    if (previous != nullptr) {
      times.sections.push_back(section_between(facts, *previous, station, model));
    }
    previous = &station;
  }
  return times;
}

RunningTimes running_times(const ScenarioFacts& facts, const ScenarioTable& table,
                           const TrainModel& model) {
  return running_times(facts, resolve_model(model, table[k_general_slot].num_1));
}

std::string duration_text(double seconds) {
  if (!std::isfinite(seconds)) {
    return "never";
  }
  const std::int64_t whole = std::llround(seconds);
  const std::int64_t s = whole < 0 ? -whole : whole;
  char buffer[48];
  if (s >= 3600) {
    std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld:%02lld", whole < 0 ? "-" : "",
                  static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
                  static_cast<long long>(s % 60));
  } else {
    std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld", whole < 0 ? "-" : "",
                  static_cast<long long>(s / 60), static_cast<long long>(s % 60));
  }
  return buffer;
}

std::string estimate_clock(const RunningSection& s) {
  if (!std::isfinite(s.estimate_s)) {
    return "never";
  }
  return clock_text((*s.from->time_s + std::llround(s.estimate_s)) % k_day_s);
}

const char* verdict_text(SectionVerdict verdict) {
  switch (verdict) {
    case SectionVerdict::cannot_be_kept:
      return "cannot be kept";
    case SectionVerdict::tight:
      return "tight";
    case SectionVerdict::fine:
      break;
  }
  return "fine";
}

}  // namespace scenario::tool
