'use strict';
// The plan of the line, seen from above: the stretch in view fills the frame (same scale on both
// axes), the rest of the line is drawn faint, and an inset shows the whole line. The track is
// drawn from the plan's level of detail that the scale needs (view_path.js).

const PLAN_PAD = 36;

class Plan {
  constructor(canvas, model) {
    this.canvas = canvas;
    this.model = model;
    this.path = model.plan;
    this.width = 0;
    this.height = 0;
    this.transform = null;
  }

  resize() { fitCanvas(this); }

  /// A transform that fits the metres in view into the box, north up; null when the track has
  /// no point there or its coordinates lie further apart than a scale can show.
  fit(view, box) {
    const e = this.path.extent(view.start, view.end);
    if (!e)
      return null;
    // A short straight stretch is shown with some of its surroundings.
    const least = Math.max(100, (view.end - view.start) * 0.25);
    const cx = e.minX / 2 + e.maxX / 2;
    const cy = e.minY / 2 + e.maxY / 2;
    const spanX = Math.max(e.maxX - e.minX, least);
    const spanY = Math.max(e.maxY - e.minY, least);
    const scale = Math.min((box.w - 2 * PLAN_PAD) / spanX, (box.h - 2 * PLAN_PAD) / spanY);
    if (!(scale > 0 && Number.isFinite(scale) && Number.isFinite(cx) && Number.isFinite(cy)))
      return null;
    return {
      scale,
      sx: (x) => box.x + box.w / 2 + (x - cx) * scale,
      sy: (y) => box.y + box.h / 2 - (y - cy) * scale,
    };
  }

  /// The screen point of metre m (clamped to the plan), or null where the plan has none.
  point(m, t) {
    const p = this.path.pointAt(Math.min(Math.max(m, this.path.firstMetre), this.path.lastMetre));
    return p ? [t.sx(p[0]), t.sy(p[1])] : null;
  }

  /// Strokes the track from metre a to b, from the level that half a pixel allows.
  track(ctx, t, a, b) {
    const level = this.path.level(0.5 / t.scale);
    ctx.beginPath();
    this.path.each(level, a, b, (x, y, m, first) => {
      if (first)
        ctx.moveTo(t.sx(x), t.sy(y));
      else
        ctx.lineTo(t.sx(x), t.sy(y));
    });
    ctx.stroke();
  }

  draw(state) {
    const ctx = clearCanvas(this);
    if (!this.path || this.path.empty()) {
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
    if (!t) {
      ctx.fillStyle = COLOUR.axis;
      ctx.textAlign = 'center';
      ctx.fillText(
          'The plan\'s coordinates here are too far apart to draw.', this.width / 2,
          this.height / 2);
      return;
    }
    ctx.lineJoin = 'round';
    // The line around the stretch in view, faint: near enough to be drawn finely.
    const span = view.end - view.start;
    ctx.strokeStyle = '#cfd8dc';
    ctx.lineWidth = 3;
    this.track(ctx, t, view.start - 5 * span, view.end + 5 * span);
    ctx.strokeStyle = '#263238';
    ctx.lineWidth = 3;
    this.track(ctx, t, view.start, view.end);
    this.drawItems(ctx, t, state);
    this.drawScale(ctx, t);
    const cursor = state.cursor === null ? null : this.point(state.cursor, t);
    if (cursor) {
      const [x, y] = cursor;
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
      for (const s of this.model.slowdowns) {
        if (s.end_m >= view.start && s.start_m <= view.end)
          this.track(ctx, t, s.start_m, Math.max(s.end_m, s.start_m + 1));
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
        if (s.end_m >= view.start && s.start_m <= view.end) {
          this.track(ctx, t, Math.max(0, s.start_m), s.end_m);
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
        const at = this.point(item.position_m, t);
        if (!at)
          continue;
        const [x, y] = at;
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
        const at = inView(s.position_m) ? this.point(s.position_m, t) : null;
        if (!at)
          continue;
        const [x, y] = at;
        const w = ctx.measureText(shortText(s.name)).width;
        const box = {x: x + 10, y: y - 9, w: w + 6, h: 18};
        if (box.x + box.w < this.width && fits(box)) {
          ctx.fillStyle = 'rgba(255, 255, 255, 0.85)';
          ctx.fillRect(box.x, box.y, box.w, box.h);
          ctx.fillStyle = COLOUR.station;
          ctx.fillText(shortText(s.name), x + 13, y);
        }
      }
      ctx.font = FONT;
    }
    if (state.layers.location_boards) {
      for (const b of this.model.boards) {
        const at = inView(b.position) ? this.point(b.position, t) : null;
        if (!at)
          continue;
        const [x, y] = at;
        const text = shortText(b.text);
        const w = ctx.measureText(text).width;
        const box = {x: x + 10, y: y + 4, w: w + 6, h: 18};
        if (box.x + box.w < this.width && fits(box)) {
          ctx.fillStyle = 'rgba(255, 248, 225, 0.9)';
          ctx.fillRect(box.x, box.y, box.w, box.h);
          ctx.fillStyle = '#7a5a00';
          ctx.fillText(text, x + 13, y + 13);
        }
      }
    }
  }

  /// A scale bar of a round length (1, 2 or 5 times a power of ten metres).
  drawScale(ctx, t) {
    const want = 120 / t.scale;
    if (!(want > 0 && Number.isFinite(want)))
      return;
    const power = Math.pow(10, Math.floor(Math.log10(want)));
    const len = [5, 2, 1].map((f) => f * power).find((l) => l <= want) || power;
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
    const whole = {start: this.path.firstMetre, end: this.path.lastMetre};
    const t = this.fitInset(whole, box);
    if (!t)
      return;
    ctx.strokeStyle = '#90a4ae';
    ctx.lineWidth = 1.5;
    this.track(ctx, t, whole.start, whole.end);
    ctx.strokeStyle = COLOUR.cursor;
    ctx.lineWidth = 4;
    this.track(ctx, t, state.view.start, state.view.end);
    // A dot as well, for a stretch too short to show as a line at this scale.
    const at = this.point((state.view.start + state.view.end) / 2, t);
    if (!at)
      return;
    const [x, y] = at;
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
    let best = null;
    let prev = null;
    const level = this.path.level(0.5 / t.scale);
    this.path.each(level, view.start, view.end, (wx, wy, m, first) => {
      const p = {x: t.sx(wx), y: t.sy(wy), m};
      const a = first ? p : prev;
      prev = p;
      // The nearest point of the segment a-p, and its metre by the same fraction.
      const dx = p.x - a.x;
      const dy = p.y - a.y;
      const len = dx * dx + dy * dy;
      const f = len > 0 ? Math.min(1, Math.max(0, ((x - a.x) * dx + (y - a.y) * dy) / len)) : 0;
      const d = Math.hypot(a.x + dx * f - x, a.y + dy * f - y);
      if (Number.isFinite(d) && (!best || d < best.d))
        best = {d, m: a.m + (p.m - a.m) * f};
    });
    if (!best || best.d > limit)
      return null;
    return Math.min(Math.max(Math.round(best.m), view.start), view.end);
  }
}
