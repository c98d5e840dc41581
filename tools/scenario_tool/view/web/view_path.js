'use strict';
// The plan of the line as the model sends it: in levels of detail, finest first. Each level is a
// set of pieces (a metre without a point ends a piece), each a polyline of vertices by metre
// whose straight interpolation lies within the level's tolerance of every metre's point. The
// drawing takes the coarsest level whose tolerance stays below half a pixel, so that a view
// draws a few thousand vertices at any zoom.

/// A piece as three typed arrays: from {delta_cm: [m0, x0, y0, dm, dx, dy, ...]} (centimetres,
/// each vertex from the one before) or {points: [m, x, y, ...]} (metres as they are).
function readPiece(piece) {
  const flat = piece.delta_cm || piece.points || [];
  const n = Math.floor(flat.length / 3);
  const out = {m: new Float64Array(n), x: new Float64Array(n), y: new Float64Array(n)};
  let m = 0;
  let x = 0;
  let y = 0;
  for (let i = 0; i < n; i++) {
    if (piece.delta_cm) {
      m += flat[3 * i];
      x += flat[3 * i + 1];
      y += flat[3 * i + 2];
      out.m[i] = m;
      out.x[i] = x / 100;
      out.y[i] = y / 100;
    } else {
      out.m[i] = flat[3 * i];
      out.x[i] = flat[3 * i + 1];
      out.y[i] = flat[3 * i + 2];
    }
  }
  return out;
}

/// The index of the first element of the typed array `a` that is >= value.
function firstAtLeast(a, value) {
  let lo = 0;
  let hi = a.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (a[mid] < value) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

class PlanPath {
  constructor(plan) {
    this.last = plan.last_metre;
    this.levels = (plan.levels || [])
                      .map((l) => ({
                             tolerance: l.tolerance_m,
                             pieces: l.pieces.map(readPiece).filter((p) => p.m.length > 0),
                           }))
                      .filter((l) => l.pieces.length > 0);
    const finest = this.levels[0];
    this.firstMetre = finest ? finest.pieces[0].m[0] : 0;
    const lastPiece = finest ? finest.pieces[finest.pieces.length - 1] : null;
    this.lastMetre = lastPiece ? lastPiece.m[lastPiece.m.length - 1] : -1;
  }

  empty() { return this.levels.length === 0; }

  /// The coarsest level whose tolerance is at most `metres`, else the finest.
  level(metres) {
    let chosen = this.levels[0];
    for (const l of this.levels) {
      if (l.tolerance <= metres)
        chosen = l;
    }
    return chosen;
  }

  /// The point at metre m, interpolated on the finest level; null outside every piece.
  pointAt(m) {
    if (this.empty())
      return null;
    for (const p of this.levels[0].pieces) {
      const n = p.m.length;
      if (m < p.m[0] || m > p.m[n - 1])
        continue;
      const i = Math.min(Math.max(firstAtLeast(p.m, m), 1), n - 1);
      if (n === 1)
        return [p.x[0], p.y[0]];
      const t = (m - p.m[i - 1]) / (p.m[i] - p.m[i - 1]);
      return [p.x[i - 1] + (p.x[i] - p.x[i - 1]) * t, p.y[i - 1] + (p.y[i] - p.y[i - 1]) * t];
    }
    return null;
  }

  /// Calls visit(x, y, metre, first) for the vertices of `level` that draw metres a to b: one
  /// vertex on either side of the range, so the line reaches its ends; `first` starts a piece.
  each(level, a, b, visit) {
    for (const p of level.pieces) {
      const n = p.m.length;
      if (p.m[n - 1] < a || p.m[0] > b)
        continue;
      const from = Math.max(0, firstAtLeast(p.m, a) - 1);
      const to = Math.min(n - 1, firstAtLeast(p.m, b));
      for (let i = from; i <= to; i++)
        visit(p.x[i], p.y[i], p.m[i], i === from);
    }
  }

  /// The box of the track from metre a to b, from a level fine enough for its size; null when
  /// no metre of it has a point.
  extent(a, b) {
    const box = {minX: Infinity, maxX: -Infinity, minY: Infinity, maxY: -Infinity};
    const add = (x, y) => {
      box.minX = Math.min(box.minX, x);
      box.maxX = Math.max(box.maxX, x);
      box.minY = Math.min(box.minY, y);
      box.maxY = Math.max(box.maxY, y);
    };
    const level = this.level(Math.max(0, (b - a) / 4000));
    this.each(level, a, b, (x, y, m) => {
      if (m >= a && m <= b)
        add(x, y);
    });
    for (const m of [a, b]) {
      const p = this.pointAt(Math.min(Math.max(m, this.firstMetre), this.lastMetre));
      if (p)
        add(p[0], p[1]);
    }
    return Number.isFinite(box.minX) ? box : null;
  }
}
