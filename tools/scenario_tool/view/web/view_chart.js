'use strict';
// The chart along the line: one lane per kind of content, a shared distance axis in metres and
// in the line's kilometres. The lanes share the chart's height by weight, so the chart fits the
// window. Only what lies in view is drawn, and close items are thinned to one every few pixels,
// so a 1,000,000 m line draws as fast as a short one (the lanes' drawing is view_lanes.js).

const CHART_MARGIN = {
  left: 132,
  right: 18,
  top: 24,
  bottom: 40
};
const LANE_GAP = 4;
const LANES = [
  {id: 'speed', title: 'Speed limit', weight: 5, least: 44, layers: ['speed_limit', 'estimate', 'slowdown']},
  {id: 'gradient', title: 'Gradient', weight: 3.6, least: 32, layers: ['gradient']},
  {id: 'adhesion', title: 'Adhesion', weight: 0.9, least: 10, layers: ['adhesion']},
  {id: 'terrain', title: 'Mountains', weight: 1.2, least: 12, layers: ['terrain', 'mountain_markers']},
  {id: 'curves', title: 'Curves', weight: 1.8, least: 16, layers: ['curves']},
  {id: 'approach', title: 'Approach cells', weight: 0.9, least: 10, layers: ['approach']},
  {id: 'stations', title: 'Stations', weight: 2.4, least: 30, layers: ['stations']},
  {id: 'signals', title: 'Signals', weight: 1.6, least: 18, layers: ['signals']},
  {id: 'boards', title: 'Boards', weight: 2.2, least: 26, layers: ['speed_boards', 'location_boards']},
  {id: 'slowdown', title: 'Slowdown', weight: 1.6, least: 20, layers: ['slowdown']},
  {id: 'markers', title: 'Markers', weight: 1.6, least: 20, layers: ['speed_markers', 'plain_markers']},
];

/// The least height the chart needs: every lane at its least, the margins and the axis.
const CHART_LEAST_HEIGHT = CHART_MARGIN.top + CHART_MARGIN.bottom +
    LANES.reduce((sum, l) => sum + l.least + LANE_GAP, 0);

/// Every lane's top and bottom in a chart `height` pixels high, and the axis's top.
function layoutLanes(height) {
  const room = Math.max(0, height - CHART_LEAST_HEIGHT);
  const weights = LANES.reduce((sum, l) => sum + l.weight, 0);
  let y = CHART_MARGIN.top;
  const out = {};
  for (const lane of LANES) {
    const h = Math.min(lane.least + (room * lane.weight) / weights, lane.least * 3);
    out[lane.id] = {top: y, bottom: y + h, lane};
    y += h + LANE_GAP;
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
    this.width = 0;
    this.height = 0;
    this.lanes = layoutLanes(0);
    const largest = (name) => (model.stretches[name] || {runs: []})
                                  .runs.reduce((m, r) => Math.max(m, Math.abs(r.value)), 0);
    this.speedMax = Math.max(50, Math.ceil(largest('speed_limit') / 50) * 50);
    this.gradientMax = Math.max(5, Math.ceil(largest('gradient') / 5) * 5);
  }

  resize() {
    fitCanvas(this);
    this.lanes = layoutLanes(this.height);
  }

  plotWidth() { return Math.max(1, this.width - CHART_MARGIN.left - CHART_MARGIN.right); }

  xOf(m, view) {
    return CHART_MARGIN.left + ((m - view.start) / (view.end - view.start)) * this.plotWidth();
  }

  metreAt(x, view) {
    return view.start + ((x - CHART_MARGIN.left) / this.plotWidth()) * (view.end - view.start);
  }

  draw(state) { this.render(clearCanvas(this), state); }

  /// Draws the chart for `state` on `ctx` (the canvas's, or an SVG recorder's).
  render(ctx, state) {
    const view = state.view;
    const px = (view.end - view.start) / this.plotWidth();
    this.drawGridLines(ctx, view, px);
    this.drawLaneTitles(ctx);
    ctx.save();
    ctx.beginPath();
    ctx.rect(CHART_MARGIN.left, 0, this.plotWidth(), this.height);
    ctx.clip();
    const on = (id) => state.layers[id];
    if (on('run_off'))
      drawRunOff(this, ctx, view);
    if (on('changes'))
      drawChanges(this, ctx, view);
    // The metre pointed at lies under the items, so that the item there stays readable.
    if (state.cursor !== null)
      this.drawCursorLine(ctx, view, state.cursor);
    drawLanes(this, ctx, view, on);
    if (state.selected)
      drawSelection(this, ctx, view, state.selected);
    ctx.restore();
    this.drawAxis(ctx, view, px);
    if (state.cursor !== null)
      this.drawCursorLabel(ctx, view, state.cursor);
  }

  drawLaneTitles(ctx) {
    ctx.fillStyle = COLOUR.text;
    ctx.textAlign = 'left';
    ctx.font = FONT;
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
    const step = this.speedMax > 200 ? 100 : 50;
    const every = (speed.bottom - speed.top) / (this.speedMax / step) < 12 ? 2 : 1;
    for (const v of multiples(0, this.speedMax, step * every, 20))
      ctx.fillText(String(v), CHART_MARGIN.left - 6, this.speedY(v));
    for (const v of [this.gradientMax, 0, -this.gradientMax])
      ctx.fillText((v > 0 ? '+' : '') + v, CHART_MARGIN.left - 6, this.gradientY(v));
    ctx.textAlign = 'left';
    if (speed.bottom - speed.top >= 60)
      ctx.fillText('km/h', 8, speed.top + 8);
    if (this.lanes.gradient.bottom - this.lanes.gradient.top >= 50)
      ctx.fillText('per mille', 8, this.lanes.gradient.bottom - 8);
    ctx.font = FONT;
  }

  speedY(v) {
    const l = this.lanes.speed;
    return l.bottom - 4 - (v / this.speedMax) * (l.bottom - l.top - 16);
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
      ctx.globalAlpha = 0.5;
      ctx.beginPath();
      for (const m of multiples(view.start, view.end, CELL_M, 1000)) {
        const x = Math.round(this.xOf(m, view)) + 0.5;
        ctx.moveTo(x, this.lanes.adhesion.top);
        ctx.lineTo(x, this.lanes.axisTop);
      }
      ctx.stroke();
      ctx.globalAlpha = 1;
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
    ctx.font = FONT;
    ctx.fillText('metres', 8, top + 12);
    const km = this.model.chainage.length > 0;
    if (km)
      ctx.fillText('km', 8, top + 30);
    if (CELL_M / px >= 40) {
      ctx.font = SMALL_FONT;
      ctx.textAlign = 'center';
      for (const m of multiples(view.start, view.end, CELL_M, 1000)) {
        const x = this.xOf(m + CELL_M / 2, view);
        if (x > left && x < right)
          ctx.fillText('cell ' + m / CELL_M, x, CHART_MARGIN.top - 12);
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
        const half = textWidth(ctx, text) / 2;
        ctx.fillText(text, Math.min(x, this.width - 2 - half), y);
      };
      label(metresText(m), top + 14);
      if (km)
        label(kmText(this.model.chainage, m), top + 31);
    }
  }

  drawCursorLine(ctx, view, m) {
    const x = this.xOf(m, view);
    ctx.strokeStyle = COLOUR.cursor;
    ctx.globalAlpha = 0.6;
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(x, CHART_MARGIN.top - 6);
    ctx.lineTo(x, this.lanes.axisTop);
    ctx.stroke();
    ctx.globalAlpha = 1;
  }

  drawCursorLabel(ctx, view, m) {
    const x = this.xOf(m, view);
    if (x < CHART_MARGIN.left || x > this.width - CHART_MARGIN.right)
      return;
    const km = kmText(this.model.chainage, Math.round(m));
    const text = metresText(m) + ' m' + (km ? '  ·  km ' + km : '');
    ctx.font = FONT;
    const w = textWidth(ctx, text) + 12;
    const bx =
        Math.min(Math.max(x - w / 2, CHART_MARGIN.left), this.width - CHART_MARGIN.right - w);
    ctx.fillStyle = COLOUR.cursor;
    ctx.fillRect(bx, 2, w, 18);
    ctx.fillStyle = COLOUR.paper;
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
  /// else the cell under it. {cell, item?, metre}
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
