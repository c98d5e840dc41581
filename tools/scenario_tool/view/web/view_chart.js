'use strict';
// The chart along the line: one lane per kind of content, a shared distance axis in metres and
// in the line's kilometres. Only what lies in view is drawn, and close items are thinned to
// one every few pixels, so a 1,000,000 m line draws as fast as a short one.

const CHART_MARGIN = {
  left: 132,
  right: 18,
  top: 24,
  bottom: 46
};
const LANE_GAP = 6;
const LANES = [
  {id: 'speed', title: 'Speed limit', height: 112, layers: ['speed_limit', 'slowdown']},
  {id: 'gradient', title: 'Gradient', height: 80, layers: ['gradient']},
  {id: 'adhesion', title: 'Adhesion', height: 18, layers: ['adhesion']},
  {id: 'terrain', title: 'Mountains', height: 22, layers: ['terrain', 'mountain_markers']},
  {id: 'approach', title: 'Approach codes', height: 18, layers: ['approach']},
  {id: 'stations', title: 'Stations', height: 46, layers: ['stations']},
  {id: 'signals', title: 'Signals', height: 26, layers: ['signals']},
  {id: 'boards', title: 'Boards', height: 46, layers: ['speed_boards', 'location_boards']},
  {id: 'slowdown', title: 'Slowdown', height: 32, layers: ['slowdown']},
  {id: 'markers', title: 'Markers', height: 32, layers: ['speed_markers', 'plain_markers']},
];

/// The first lane's top and every lane's top and bottom, in CSS pixels.
function layoutLanes() {
  let y = CHART_MARGIN.top;
  const out = {};
  for (const lane of LANES) {
    out[lane.id] = {top: y, bottom: y + lane.height, lane};
    y += lane.height + LANE_GAP;
  }
  out.axisTop = y;
  return out;
}

/// A tick step in metres that leaves about `minPx` pixels between ticks: 1, 2 or 5 times a power
/// of ten cells; Infinity when no finite step does.
function tickStep(metresPerPx, minPx) {
  const want = metresPerPx * minPx;
  if (!(want > CELL_M))
    return CELL_M;
  if (!Number.isFinite(want))
    return Infinity;
  const power = CELL_M * Math.pow(10, Math.floor(Math.log10(want / CELL_M)));
  return [1, 2, 5, 10].map((f) => f * power).find((s) => s >= want) || 10 * power;
}

/// The multiples of `step` from `from` to `to`, at most `limit` of them; none for a step or an
/// end that is not a finite number, so that no view makes a loop without end.
function multiples(from, to, step, limit) {
  const out = [];
  if (!(step > 0 && Number.isFinite(step) && Number.isFinite(from) && Number.isFinite(to)))
    return out;
  for (let k = Math.ceil(from / step); k * step <= to && out.length < limit; k++)
    out.push(k * step);
  return out;
}

class Chart {
  constructor(canvas, model) {
    this.canvas = canvas;
    this.model = model;
    this.lanes = layoutLanes();
    this.width = 0;
    this.height = 0;
    const largest = (name) => (model.stretches[name] || {runs: []})
                                  .runs.reduce((m, r) => Math.max(m, Math.abs(r.value)), 0);
    this.speedMax = Math.max(50, Math.ceil(largest('speed_limit') / 50) * 50);
    this.gradientMax = Math.max(5, Math.ceil(largest('gradient') / 5) * 5);
  }

  resize() { fitCanvas(this); }

  xOf(m, view) {
    const w = this.width - CHART_MARGIN.left - CHART_MARGIN.right;
    return CHART_MARGIN.left + ((m - view.start) / (view.end - view.start)) * w;
  }

  metreAt(x, view) {
    const w = this.width - CHART_MARGIN.left - CHART_MARGIN.right;
    return view.start + ((x - CHART_MARGIN.left) / w) * (view.end - view.start);
  }

  draw(state) {
    const ctx = clearCanvas(this);
    const view = state.view;
    const px = (view.end - view.start) / (this.width - CHART_MARGIN.left - CHART_MARGIN.right);
    this.drawGridLines(ctx, view, px);
    this.drawLaneTitles(ctx);
    ctx.save();
    ctx.beginPath();
    ctx.rect(
        CHART_MARGIN.left, 0, this.width - CHART_MARGIN.left - CHART_MARGIN.right, this.height);
    ctx.clip();
    const on = (id) => state.layers[id];
    if (on('speed_limit'))
      this.drawSpeed(ctx, view);
    if (on('slowdown'))
      this.drawSlowdownSpeed(ctx, view);
    if (on('gradient'))
      this.drawGradient(ctx, view);
    if (on('adhesion'))
      this.drawBand(ctx, view, 'adhesion', () => COLOUR.adhesion, 0.35);
    if (on('terrain')) {
      this.drawBand(ctx, view, 'terrain', () => COLOUR.terrain, 0.45, (v) => 'type ' + v);
    }
    if (on('mountain_markers')) {
      this.drawItems(ctx, view, KIND.mountainMarker, 'terrain', 'triangle', COLOUR.terrain, 0);
    }
    if (on('approach'))
      this.drawApproach(ctx, view);
    if (on('stations'))
      this.drawStations(ctx, view);
    if (on('signals'))
      this.drawItems(ctx, view, KIND.signal, 'signals', 'signal', COLOUR.signal, 0);
    if (on('speed_boards')) {
      this.drawItems(
          ctx,
          view,
          KIND.speedBoard,
          'boards',
          'board',
          COLOUR.speedBoard,
          -10,
          (i) => [i.values.vas, i.values.vbs, i.values.vcs].join('/'),
      );
    }
    if (on('location_boards')) {
      this.drawItems(
          ctx, view, KIND.locationBoard, 'boards', 'locationBoard', COLOUR.locationBoard, 10,
          (i) => shortText(i.text || ''));
    }
    if (on('slowdown'))
      this.drawSlowdown(ctx, view);
    if (on('speed_markers')) {
      this.drawItems(
          ctx,
          view,
          KIND.speedMarker,
          'markers',
          'diamond',
          COLOUR.marker,
          0,
          (i) => String(i.values.speed_kmh),
      );
    }
    if (on('plain_markers')) {
      this.drawItems(ctx, view, KIND.plainMarker, 'markers', 'hollowDiamond', COLOUR.marker, 0);
    }
    ctx.restore();
    this.drawAxis(ctx, view, px);
    if (state.cursor !== null)
      this.drawCursor(ctx, view, state.cursor);
  }

  drawLaneTitles(ctx) {
    ctx.fillStyle = COLOUR.text;
    ctx.textAlign = 'left';
    for (const lane of LANES) {
      const l = this.lanes[lane.id];
      ctx.fillText(lane.title, 8, (l.top + l.bottom) / 2);
      ctx.strokeStyle = COLOUR.grid;
      ctx.lineWidth = 1;
      ctx.beginPath();
      ctx.moveTo(CHART_MARGIN.left, l.bottom + LANE_GAP / 2);
      ctx.lineTo(this.width - CHART_MARGIN.right, l.bottom + LANE_GAP / 2);
      ctx.stroke();
    }
    // Scales of the two value lanes.
    ctx.font = SMALL_FONT;
    ctx.textAlign = 'right';
    ctx.fillStyle = COLOUR.axis;
    const speed = this.lanes.speed;
    for (const v of multiples(0, this.speedMax, this.speedMax > 200 ? 100 : 50, 20))
      ctx.fillText(String(v), CHART_MARGIN.left - 6, this.speedY(v));
    for (const v of [this.gradientMax, 0, -this.gradientMax]) {
      ctx.fillText((v > 0 ? '+' : '') + v, CHART_MARGIN.left - 6, this.gradientY(v));
    }
    ctx.textAlign = 'left';
    ctx.fillText('km/h', 8, speed.top + 30);
    ctx.fillText('per mille', 8, this.lanes.gradient.top + 58);
    ctx.font = FONT;
  }

  speedY(v) {
    const l = this.lanes.speed;
    return l.bottom - 4 - (v / this.speedMax) * (l.bottom - l.top - 20);
  }

  gradientY(v) {
    const l = this.lanes.gradient;
    const mid = (l.top + l.bottom) / 2;
    return mid - (v / this.gradientMax) * ((l.bottom - l.top) / 2 - 6);
  }

  /// The runs of a stretch that reach into the view.
  visibleRuns(name, view) {
    const s = this.model.stretches[name];
    if (!s)
      return [];
    const runs = s.runs;
    const first = lowerBound(runs, view.start, (r) => r.to_m);
    const out = [];
    for (let i = first; i < runs.length && runs[i].from_m <= view.end; i++)
      out.push(runs[i]);
    return out;
  }

  drawStep(ctx, view, name, yOf, colour, label, laneId) {
    const runs = this.visibleRuns(name, view);
    // A value beyond the lane's scale (the last cells' stored 0) stays inside its lane.
    const l = this.lanes[laneId];
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, l.top - 2, this.width, l.bottom - l.top + 4);
    ctx.clip();
    ctx.strokeStyle = colour;
    ctx.lineWidth = 2;
    ctx.beginPath();
    runs.forEach((r, i) => {
      const x0 = this.xOf(r.from_m, view);
      const x1 = this.xOf(r.to_m, view);
      const y = yOf(r.value);
      if (i === 0)
        ctx.moveTo(x0, y);
      else
        ctx.lineTo(x0, y);
      ctx.lineTo(x1, y);
    });
    ctx.stroke();
    ctx.fillStyle = colour;
    ctx.font = SMALL_FONT;
    ctx.textAlign = 'center';
    for (const r of runs) {
      const x0 = Math.max(this.xOf(r.from_m, view), CHART_MARGIN.left);
      const x1 = Math.min(this.xOf(r.to_m, view), this.width - CHART_MARGIN.right);
      if (x1 - x0 > 34)
        ctx.fillText(label(r.value), (x0 + x1) / 2, yOf(r.value) - 8);
    }
    ctx.font = FONT;
    ctx.restore();
  }

  drawSpeed(ctx, view) {
    this.drawStep(ctx, view, 'speed_limit', (v) => this.speedY(v), COLOUR.speed, String, 'speed');
  }

  drawGradient(ctx, view) {
    const zero = this.gradientY(0);
    ctx.strokeStyle = '#b0bec5';
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(CHART_MARGIN.left, zero);
    ctx.lineTo(this.width - CHART_MARGIN.right, zero);
    ctx.stroke();
    const label = (v) => (v > 0 ? '+' : '') + v;
    const y = (v) => this.gradientY(v);
    this.drawStep(ctx, view, 'gradient', y, COLOUR.gradient, label, 'gradient');
  }

  drawBand(ctx, view, name, colourOf, alpha, label) {
    const l = this.lanes[name];
    // One path per colour, filled once: a long line has thousands of runs.
    const paths = new Map();
    const labels = [];
    let drawnTo = -Infinity;
    for (const r of this.visibleRuns(name, view)) {
      if (r.value === 0 && name !== 'adhesion')
        continue;
      const x0 = this.xOf(r.from_m, view);
      const x1 = this.xOf(r.to_m, view);
      // Runs narrower than a pixel: one per pixel column is enough to see them.
      if (x1 < drawnTo + 1)
        continue;
      drawnTo = Math.max(x1, x0 + 1);
      const colour = colourOf(r.value);
      if (!paths.has(colour))
        paths.set(colour, new Path2D());
      paths.get(colour).rect(x0, l.top + 2, Math.max(1, x1 - x0), l.bottom - l.top - 4);
      const a = Math.max(x0, CHART_MARGIN.left);
      const b = Math.min(x1, this.width - CHART_MARGIN.right);
      if (b - a >= 16)
        labels.push([a, b, r.value]);
    }
    ctx.globalAlpha = alpha;
    for (const [colour, path] of paths) {
      ctx.fillStyle = colour;
      ctx.fill(path);
    }
    ctx.globalAlpha = 1;
    ctx.font = SMALL_FONT;
    ctx.textAlign = 'center';
    ctx.fillStyle = COLOUR.text;
    for (const [a, b, value] of labels) {
      const text = label ? label(value) : String(value);
      if (b - a > ctx.measureText(text).width + 8)
        ctx.fillText(text, (a + b) / 2, (l.top + l.bottom) / 2);
    }
    ctx.font = FONT;
  }

  /// Approach cells: a band per cell, coloured by what it announces (the model says).
  drawApproach(ctx, view) {
    const l = this.lanes.approach;
    const list = this.model.approach;
    const paths = new Map();
    let drawnTo = -Infinity;
    for (let i = lowerBound(list, Math.floor(view.start / CELL_M), (a) => a.cell + 1);
         i < list.length && list[i].cell * CELL_M <= view.end; i++) {
      const a = list[i];
      const x0 = this.xOf(a.cell * CELL_M, view);
      const x1 = this.xOf((a.cell + 1) * CELL_M, view);
      if (x1 < drawnTo + 1)
        continue;
      drawnTo = Math.max(x1, x0 + 1);
      const colour = a.announces === 'station' ? COLOUR.stationApproach : COLOUR.signalApproach;
      if (!paths.has(colour))
        paths.set(colour, new Path2D());
      paths.get(colour).rect(x0, l.top + 2, Math.max(1, x1 - x0), l.bottom - l.top - 4);
    }
    ctx.globalAlpha = 0.85;
    for (const [colour, path] of paths) {
      ctx.fillStyle = colour;
      ctx.fill(path);
    }
    ctx.globalAlpha = 1;
  }

  /// Items of one kind in one lane: one symbol every 3 pixels at most, labels where they fit.
  drawItems(ctx, view, kind, laneId, symbol, colour, dy, label) {
    const l = this.lanes[laneId];
    const y = (l.top + l.bottom) / 2 + dy;
    const list = itemsOf(this.model, kind);
    const first =
        lowerBound(list, view.start - (view.end - view.start) * 0.02, (i) => i.position_m);
    let lastX = -Infinity;
    let labelEnd = -Infinity;
    ctx.font = SMALL_FONT;
    ctx.textAlign = 'left';
    const limit = view.end + (view.end - view.start) * 0.02;
    for (let i = first; i < list.length; i++) {
      const item = list[i];
      if (item.position_m > limit)
        break;
      const x = this.xOf(item.position_m, view);
      if (x - lastX < 3)
        continue;
      lastX = x;
      SYMBOL[symbol](ctx, x, y, 6, colour);
      if (label) {
        // A label only where it ends before the next symbol.
        const next = i + 1 < list.length ? this.xOf(list[i + 1].position_m, view) : Infinity;
        const room = next - x > 24 && x + 9 > labelEnd;
        const text = room ? label(item) : '';
        const w = text ? ctx.measureText(text).width : 0;
        if (text && x + 9 + w + 6 < next && x + 9 + w < this.width) {
          ctx.fillStyle = COLOUR.text;
          ctx.fillText(text, x + 9, y);
          labelEnd = x + 9 + w + 8;
        }
      }
    }
    ctx.font = FONT;
  }

  drawStations(ctx, view) {
    const l = this.lanes.stations;
    const stations = this.model.stations;
    const rowEnd = [-Infinity, -Infinity];
    ctx.textAlign = 'left';
    for (const s of stations) {
      if (s.end_m < view.start || s.start_m > view.end)
        continue;
      const x0 = this.xOf(s.start_m, view);
      const x1 = this.xOf(s.end_m, view);
      ctx.fillStyle = COLOUR.stationFill;
      ctx.strokeStyle = COLOUR.station;
      ctx.lineWidth = 1.5;
      ctx.fillRect(x0, l.top + 2, Math.max(2, x1 - x0), 14);
      ctx.strokeRect(x0, l.top + 2, Math.max(2, x1 - x0), 14);
      const xp = this.xOf(s.position_m, view);
      ctx.beginPath();
      ctx.moveTo(xp, l.top);
      ctx.lineTo(xp, l.top + 18);
      ctx.stroke();
      const w = ctx.measureText(shortText(s.name)).width;
      const x = Math.max(x0, CHART_MARGIN.left + 2);
      const row = x > rowEnd[0] ? 0 : x > rowEnd[1] ? 1 : -1;
      if (row >= 0) {
        ctx.fillStyle = COLOUR.station;
        ctx.fillText(shortText(s.name), x, l.top + 26 + row * 14);
        rowEnd[row] = x + w + 10;
      }
    }
    // Station markers: the cell that carries the station's slot number.
    this.drawItems(ctx, view, KIND.stationMarker, 'stations', 'triangle', COLOUR.station, -14);
  }

  drawSlowdownSpeed(ctx, view) {
    ctx.strokeStyle = COLOUR.slowdown;
    ctx.lineWidth = 3;
    ctx.font = SMALL_FONT;
    ctx.fillStyle = COLOUR.slowdown;
    ctx.textAlign = 'left';
    for (const s of this.model.slowdowns) {
      if (s.end_m < view.start || s.start_m > view.end)
        continue;
      const y = this.speedY(s.speed_kmh);
      const x0 = this.xOf(s.start_m, view);
      const x1 = this.xOf(s.end_m, view);
      ctx.beginPath();
      ctx.moveTo(x0, y);
      ctx.lineTo(Math.max(x1, x0 + 2), y);
      ctx.stroke();
      ctx.fillText('slowdown ' + s.speed_kmh, Math.max(x1, x0 + 2) + 4, y - 8);
    }
    ctx.font = FONT;
  }

  drawSlowdown(ctx, view) {
    const l = this.lanes.slowdown;
    const y = (l.top + l.bottom) / 2;
    for (const s of this.model.slowdowns) {
      if (s.end_m < view.start || s.start_m > view.end)
        continue;
      const x0 = this.xOf(s.start_m, view);
      const x1 = Math.max(this.xOf(s.end_m, view), x0 + 2);
      ctx.strokeStyle = COLOUR.slowdown;
      ctx.lineWidth = 3;
      ctx.beginPath();
      ctx.moveTo(x0, y - 8);
      ctx.lineTo(x0, y);
      ctx.lineTo(x1, y);
      ctx.lineTo(x1, y - 8);
      ctx.stroke();
    }
    this.drawItems(ctx, view, KIND.warningApproach, 'slowdown', 'approachCell', COLOUR.slowdown, 0);
    this.drawItems(
        ctx,
        view,
        KIND.warningBoard,
        'slowdown',
        'warning',
        COLOUR.slowdown,
        0,
        (i) => 'warning board ' + i.values.speed_kmh + ' km/h',
    );
  }

  drawGridLines(ctx, view, px) {
    const step = tickStep(px, 110);
    ctx.strokeStyle = COLOUR.grid;
    ctx.lineWidth = 1;
    ctx.beginPath();
    for (const m of multiples(view.start, view.end, step, 100)) {
      const x = Math.round(this.xOf(m, view)) + 0.5;
      ctx.moveTo(x, CHART_MARGIN.top - 4);
      ctx.lineTo(x, this.lanes.axisTop);
    }
    ctx.stroke();
    // Single cells once they are wide enough to point at.
    if (CELL_M / px >= 8) {
      ctx.strokeStyle = '#f0f2f4';
      ctx.beginPath();
      for (const m of multiples(view.start, view.end, CELL_M, 1000)) {
        const x = Math.round(this.xOf(m, view)) + 0.5;
        ctx.moveTo(x, this.lanes.adhesion.top);
        ctx.lineTo(x, this.lanes.axisTop);
      }
      ctx.stroke();
    }
  }

  drawAxis(ctx, view, px) {
    const top = this.lanes.axisTop;
    const left = CHART_MARGIN.left;
    const right = this.width - CHART_MARGIN.right;
    ctx.strokeStyle = COLOUR.axis;
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(left, top + 0.5);
    ctx.lineTo(right, top + 0.5);
    ctx.stroke();
    ctx.fillStyle = COLOUR.axis;
    ctx.textAlign = 'left';
    ctx.fillText('metres', 8, top + 12);
    const km = this.model.chainage.length > 0;
    if (km)
      ctx.fillText('km', 8, top + 30);
    const cells = CELL_M / px >= 40;
    if (cells) {
      ctx.font = SMALL_FONT;
      ctx.textAlign = 'center';
      ctx.fillStyle = '#8a96a3';
      for (const m of multiples(view.start, view.end, CELL_M, 1000)) {
        const c = m / CELL_M;
        const x = this.xOf(m + CELL_M / 2, view);
        if (x > left && x < right)
          ctx.fillText('cell ' + c, x, CHART_MARGIN.top - 12);
      }
      ctx.font = FONT;
    }
    const step = tickStep(px, 110);
    ctx.textAlign = 'center';
    ctx.fillStyle = COLOUR.text;
    for (const m of multiples(view.start, view.end, step, 100)) {
      const x = this.xOf(m, view);
      if (x < left - 1 || x > right + 1)
        continue;
      ctx.beginPath();
      ctx.moveTo(x, top);
      ctx.lineTo(x, top + 5);
      ctx.stroke();
      // A label at the frame's right edge moves in rather than being cut.
      const label = (text, y) => {
        const half = ctx.measureText(text).width / 2;
        ctx.fillText(text, Math.min(x, this.width - 2 - half), y);
      };
      label(metresText(m), top + 14);
      if (km)
        label(kmText(this.model.chainage, m), top + 31);
    }
  }

  drawCursor(ctx, view, m) {
    const x = this.xOf(m, view);
    if (x < CHART_MARGIN.left || x > this.width - CHART_MARGIN.right)
      return;
    ctx.strokeStyle = COLOUR.cursor;
    ctx.lineWidth = 1.5;
    ctx.beginPath();
    ctx.moveTo(x, CHART_MARGIN.top - 6);
    ctx.lineTo(x, this.lanes.axisTop);
    ctx.stroke();
    const km = kmText(this.model.chainage, Math.round(m));
    const text = metresText(m) + ' m' + (km ? '  ·  km ' + km : '');
    ctx.font = FONT;
    const w = ctx.measureText(text).width + 12;
    const bx =
        Math.min(Math.max(x - w / 2, CHART_MARGIN.left), this.width - CHART_MARGIN.right - w);
    ctx.fillStyle = COLOUR.cursor;
    ctx.fillRect(bx, 2, w, 18);
    ctx.fillStyle = '#fff';
    ctx.textAlign = 'left';
    ctx.fillText(text, bx + 6, 11);
  }

  /// The lane under y, or null.
  laneAt(y) {
    for (const lane of LANES) {
      const l = this.lanes[lane.id];
      if (y >= l.top - LANE_GAP / 2 && y < l.bottom + LANE_GAP / 2)
        return lane;
    }
    return null;
  }

  /// What the pointer at (x, y) points at: the nearest visible item of the lane within 8 pixels,
  /// else the cell under it. {cell, item?}
  hit(x, y, state) {
    const view = state.view;
    const m = this.metreAt(x, view);
    const lane = this.laneAt(y);
    if (lane) {
      let best = null;
      for (const kind of laneKinds(lane.id, state.layers)) {
        const list = itemsOf(this.model, kind);
        const at = lowerBound(list, m, (i) => i.position_m);
        for (const i of [at - 1, at]) {
          if (i < 0 || i >= list.length)
            continue;
          const d = Math.abs(this.xOf(list[i].position_m, view) - x);
          if (d <= 8 && (!best || d < best.d))
            best = {d, item: list[i]};
        }
      }
      if (best)
        return {cell: best.item.cell, item: best.item, metre: best.item.position_m};
    }
    return {cell: Math.floor(m / CELL_M), metre: m};
  }
}

/// The item kinds drawn in a lane with the layers switched on.
function laneKinds(laneId, layers) {
  const kinds = {
    terrain: layers.mountain_markers ? [KIND.mountainMarker] : [],
    stations: layers.stations ? [KIND.stationMarker] : [],
    signals: layers.signals ? [KIND.signal] : [],
    boards: [
      ...(layers.speed_boards ? [KIND.speedBoard] : []),
      ...(layers.location_boards ? [KIND.locationBoard] : []),
    ],
    slowdown: layers.slowdown ?
        [KIND.warningBoard, KIND.warningApproach, KIND.slowdownStart, KIND.slowdownEnd] :
        [],
    markers: [
      ...(layers.speed_markers ? [KIND.speedMarker] : []),
      ...(layers.plain_markers ? [KIND.plainMarker] : []),
    ],
  };
  return kinds[laneId] || [];
}
