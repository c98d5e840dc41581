'use strict';
// The plan of the line, seen from above: the stretch in view fills the frame (same scale on both
// axes), the rest of the line is drawn faint, and an inset shows the whole line. The track is
// drawn from every n-th metre, n chosen so that a few thousand points are drawn at any zoom.

const PLAN_POINTS = 3000;
const PLAN_PAD = 36;

class Plan {
  constructor(canvas, model) {
    this.canvas = canvas;
    this.model = model;
    this.plan = model.plan;
    this.width = 0;
    this.height = 0;
    this.transform = null;
  }

  resize() { fitCanvas(this); }

  /// The metres from a to b (within the plan) at a stride giving about `count` points.
  samples(a, b, count) {
    const first = Math.max(0, Math.floor(a));
    const last = Math.min(this.plan.last, Math.ceil(b));
    const stride = Math.max(1, Math.floor((last - first) / count));
    const out = [];
    for (let m = first; m <= last; m += stride)
      out.push(m);
    if (out.length && out[out.length - 1] !== last)
      out.push(last);
    return {metres: out, stride};
  }

  /// A transform that fits the metres in view into the frame, north up.
  fit(view, box) {
    const {metres} = this.samples(view.start, view.end, PLAN_POINTS);
    let minX = Infinity;
    let maxX = -Infinity;
    let minY = Infinity;
    let maxY = -Infinity;
    for (const m of metres) {
      const x = this.plan.x[m];
      const y = this.plan.y[m];
      if (!Number.isFinite(x) || !Number.isFinite(y))
        continue;
      minX = Math.min(minX, x);
      maxX = Math.max(maxX, x);
      minY = Math.min(minY, y);
      maxY = Math.max(maxY, y);
    }
    if (!Number.isFinite(minX))
      return null;
    // A short straight stretch is shown with some of its surroundings.
    const least = Math.max(100, (view.end - view.start) * 0.25);
    const cx = (minX + maxX) / 2;
    const cy = (minY + maxY) / 2;
    const spanX = Math.max(maxX - minX, least);
    const spanY = Math.max(maxY - minY, least);
    const scale = Math.min((box.w - 2 * PLAN_PAD) / spanX, (box.h - 2 * PLAN_PAD) / spanY);
    return {
      scale,
      sx: (x) => box.x + box.w / 2 + (x - cx) * scale,
      sy: (y) => box.y + box.h / 2 - (y - cy) * scale,
    };
  }

  point(m, t) {
    const i = Math.min(Math.max(0, Math.round(m)), this.plan.last);
    return [t.sx(this.plan.x[i]), t.sy(this.plan.y[i])];
  }

  track(ctx, t, a, b, count) {
    const {metres} = this.samples(a, b, count);
    ctx.beginPath();
    let started = false;
    for (const m of metres) {
      const x = this.plan.x[m];
      const y = this.plan.y[m];
      if (!Number.isFinite(x) || !Number.isFinite(y))
        continue;
      if (started)
        ctx.lineTo(t.sx(x), t.sy(y));
      else
        ctx.moveTo(t.sx(x), t.sy(y));
      started = true;
    }
    ctx.stroke();
  }

  draw(state) {
    const ctx = clearCanvas(this);
    if (!this.plan || this.plan.last < 1) {
      ctx.fillStyle = COLOUR.axis;
      ctx.textAlign = 'center';
      ctx.fillText(
          'No plan: this scenario was built without a profile file.', this.width / 2,
          this.height / 2);
      this.transform = null;
      return;
    }
    const view = state.view;
    const t = this.fit(view, {x: 0, y: 0, w: this.width, h: this.height});
    this.transform = t;
    if (!t)
      return;
    ctx.lineJoin = 'round';
    // The line around the stretch in view, faint: near enough to be drawn finely.
    const span = view.end - view.start;
    ctx.strokeStyle = '#cfd8dc';
    ctx.lineWidth = 3;
    this.track(ctx, t, view.start - 5 * span, view.end + 5 * span, PLAN_POINTS);
    ctx.strokeStyle = '#263238';
    ctx.lineWidth = 3;
    this.track(ctx, t, view.start, view.end, PLAN_POINTS);
    this.drawItems(ctx, t, state);
    this.drawScale(ctx, t);
    if (state.cursor !== null) {
      const [x, y] = this.point(state.cursor, t);
      ctx.strokeStyle = COLOUR.cursor;
      ctx.fillStyle = 'rgba(216, 27, 96, 0.25)';
      ctx.lineWidth = 2.5;
      ctx.beginPath();
      ctx.arc(x, y, 9, 0, 2 * Math.PI);
      ctx.fill();
      ctx.stroke();
    }
    this.drawInset(ctx, state);
  }

  drawItems(ctx, t, state) {
    const view = state.view;
    const inView = (m) => m >= view.start && m <= view.end;
    if (state.layers.slowdown) {
      ctx.strokeStyle = COLOUR.slowdown;
      ctx.lineWidth = 7;
      for (const s of pairSlowdowns(this.model)) {
        if (s.end >= view.start && s.start <= view.end)
          this.track(ctx, t, s.start, s.end, 200);
      }
    }
    // Labels keep clear of the inset in the corner.
    const placed = [this.insetBox()];
    const fits = (box) => {
      for (const p of placed) {
        if (box.x < p.x + p.w && p.x < box.x + box.w && box.y < p.y + p.h && p.y < box.y + box.h) {
          return false;
        }
      }
      placed.push(box);
      return true;
    };
    if (state.layers.stations) {
      ctx.strokeStyle = COLOUR.station;
      ctx.lineWidth = 8;
      ctx.globalAlpha = 0.6;
      for (const s of this.model.stations) {
        if (s.end >= view.start && s.start <= view.end) {
          this.track(ctx, t, Math.max(0, s.start), s.end, 100);
        }
      }
      ctx.globalAlpha = 1;
    }
    const symbols = [
      ['signals', KIND.signal, 'signal', COLOUR.signal],
      ['speed_boards', KIND.speedBoard, 'board', COLOUR.speedBoard],
      ['location_boards', KIND.locationBoard, 'locationBoard', COLOUR.locationBoard],
      ['slowdown', KIND.warningBoard, 'warning', COLOUR.slowdown],
      ['speed_markers', KIND.speedMarker, 'diamond', COLOUR.marker],
      ['plain_markers', KIND.plainMarker, 'hollowDiamond', COLOUR.marker],
      ['mountain_markers', KIND.mountainMarker, 'triangle', COLOUR.terrain],
    ];
    for (const [layer, kind, symbol, colour] of symbols) {
      if (!state.layers[layer])
        continue;
      let last = null;
      for (const item of itemsOf(this.model, kind)) {
        if (!inView(item.position_m))
          continue;
        const [x, y] = this.point(item.position_m, t);
        if (last && Math.hypot(x - last[0], y - last[1]) < 4)
          continue;
        last = [x, y];
        SYMBOL[symbol](ctx, x, y, 5, colour);
      }
    }
    ctx.textAlign = 'left';
    if (state.layers.stations) {
      ctx.font = 'bold 13px system-ui, \'DejaVu Sans\', sans-serif';
      for (const s of this.model.stations) {
        if (!inView(s.position))
          continue;
        const [x, y] = this.point(s.position, t);
        const w = ctx.measureText(s.name).width;
        const box = {x: x + 10, y: y - 9, w: w + 6, h: 18};
        if (box.x + box.w < this.width && fits(box)) {
          ctx.fillStyle = 'rgba(255, 255, 255, 0.85)';
          ctx.fillRect(box.x, box.y, box.w, box.h);
          ctx.fillStyle = COLOUR.station;
          ctx.fillText(s.name, x + 13, y);
        }
      }
      ctx.font = FONT;
    }
    if (state.layers.location_boards) {
      for (const b of this.model.boards) {
        if (!inView(b.position))
          continue;
        const [x, y] = this.point(b.position, t);
        const w = ctx.measureText(b.text).width;
        const box = {x: x + 10, y: y + 4, w: w + 6, h: 18};
        if (box.x + box.w < this.width && fits(box)) {
          ctx.fillStyle = 'rgba(255, 248, 225, 0.9)';
          ctx.fillRect(box.x, box.y, box.w, box.h);
          ctx.fillStyle = '#7a5a00';
          ctx.fillText(b.text, x + 13, y + 13);
        }
      }
    }
  }

  /// A scale bar of a round length.
  drawScale(ctx, t) {
    const want = 120 / t.scale;
    let len = 1;
    while (len * 10 <= want)
      len *= 10;
    if (len * 5 <= want)
      len *= 5;
    else if (len * 2 <= want)
      len *= 2;
    const px = len * t.scale;
    const x = 12;
    const y = this.height - 16;
    ctx.strokeStyle = COLOUR.axis;
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.moveTo(x, y - 5);
    ctx.lineTo(x, y);
    ctx.lineTo(x + px, y);
    ctx.lineTo(x + px, y - 5);
    ctx.stroke();
    ctx.fillStyle = COLOUR.axis;
    ctx.textAlign = 'left';
    ctx.fillText(len >= 1000 ? len / 1000 + ' km' : len + ' m', x + px + 8, y - 2);
  }

  /// The inset's frame: bottom right, smaller in a small plan.
  insetBox() {
    const w = Math.min(188, this.width * 0.22);
    const h = Math.min(148, this.height * 0.6);
    return {x: this.width - w - 8, y: this.height - h - 8, w, h};
  }

  /// The whole line in a corner, with the stretch in view marked.
  drawInset(ctx, state) {
    const box = this.insetBox();
    ctx.fillStyle = 'rgba(255, 255, 255, 0.92)';
    ctx.strokeStyle = '#b0bec5';
    ctx.lineWidth = 1;
    ctx.fillRect(box.x, box.y, box.w, box.h);
    ctx.strokeRect(box.x + 0.5, box.y + 0.5, box.w, box.h);
    const whole = {start: 0, end: this.plan.last};
    const t = this.fitInset(whole, box);
    if (!t)
      return;
    ctx.strokeStyle = '#90a4ae';
    ctx.lineWidth = 1.5;
    this.track(ctx, t, 0, this.plan.last, 800);
    ctx.strokeStyle = COLOUR.cursor;
    ctx.lineWidth = 4;
    this.track(ctx, t, state.view.start, state.view.end, 200);
    // A dot as well, for a stretch too short to show as a line at this scale.
    const [x, y] = this.point((state.view.start + state.view.end) / 2, t);
    ctx.fillStyle = COLOUR.cursor;
    ctx.beginPath();
    ctx.arc(x, y, 3.5, 0, 2 * Math.PI);
    ctx.fill();
  }

  fitInset(view, box) {
    const inner = {x: box.x - PLAN_PAD + 8, y: box.y - PLAN_PAD + 8, w: box.w, h: box.h};
    inner.w = box.w + 2 * PLAN_PAD - 16;
    inner.h = box.h + 2 * PLAN_PAD - 16;
    return this.fit(view, inner);
  }

  /// The metre of the track nearest to (x, y) on the screen, within `limit` pixels, or null.
  metreNear(x, y, view, limit) {
    const t = this.transform;
    if (!t)
      return null;
    const {metres, stride} = this.samples(view.start, view.end, PLAN_POINTS);
    let best = null;
    const consider = (m) => {
      const px = t.sx(this.plan.x[m]);
      const py = t.sy(this.plan.y[m]);
      const d = Math.hypot(px - x, py - y);
      if (Number.isFinite(d) && (!best || d < best.d))
        best = {d, m};
    };
    for (const m of metres)
      consider(m);
    if (!best)
      return null;
    const centre = best.m;
    for (let m = Math.max(0, centre - stride); m <= Math.min(this.plan.last, centre + stride);
         m++) {
      consider(m);
    }
    return best.d <= limit ? best.m : null;
  }
}
