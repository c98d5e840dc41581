'use strict';
// The plan of the line, seen from above: the stretch in view fills the frame (same scale on both
// axes), the rest of the line is drawn faint, and an inset navigator shows the whole line (click
// or drag in it to move the view there). The track is drawn from the plan's level of detail
// that the scale needs (view_path.js).

const PLAN_PAD = 36;

class Plan {
  constructor(canvas, model) {
    this.canvas = canvas;
    this.model = model;
    this.path = model.plan;
    this.width = 0;
    this.height = 0;
    this.transform = null;
    this.insetTransform = null;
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

  draw(state) { this.render(clearCanvas(this), state); }

  /// Draws the plan for `state` on `ctx` (the canvas's, or an SVG recorder's).
  render(ctx, state) {
    const message = (text) => {
      ctx.fillStyle = COLOUR.axis;
      ctx.textAlign = 'center';
      ctx.fillText(text, this.width / 2, this.height / 2);
    };
    if (!this.path || this.path.empty()) {
      this.transform = null;
      message('No plan: this scenario was built without a profile file.');
      return;
    }
    const view = state.view;
    const t = this.fit(view, {x: 0, y: 0, w: this.width, h: this.height});
    this.transform = t;
    if (!t) {
      message('The plan\'s coordinates here are too far apart to draw.');
      this.drawInset(ctx, state);
      return;
    }
    ctx.lineJoin = 'round';
    // The line around the stretch in view, faint: near enough to be drawn finely.
    const span = view.end - view.start;
    ctx.strokeStyle = COLOUR.trackFaint;
    ctx.lineWidth = 3;
    this.track(ctx, t, view.start - 5 * span, view.end + 5 * span);
    ctx.strokeStyle = COLOUR.track;
    this.track(ctx, t, view.start, view.end);
    this.drawItems(ctx, t, state);
    this.drawScale(ctx, t);
    const marked = state.selected ? state.selected.metre : state.cursor;
    const at = marked === null ? null : this.point(marked, t);
    if (at) {
      ctx.strokeStyle = COLOUR.cursor;
      ctx.fillStyle = COLOUR.cursor;
      ctx.lineWidth = 2.5;
      ctx.beginPath();
      ctx.arc(at[0], at[1], 9, 0, 2 * Math.PI);
      ctx.globalAlpha = 0.25;
      ctx.fill();
      ctx.globalAlpha = 1;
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
    // Labels keep clear of the inset in the corner and of each other.
    const placed = [this.insetBox()];
    const fits = (box) => {
      if (box.x + box.w > this.width)
        return false;
      for (const p of placed) {
        if (box.x < p.x + p.w && p.x < box.x + box.w && box.y < p.y + p.h && p.y < box.y + box.h)
          return false;
      }
      placed.push(box);
      return true;
    };
    if (state.layers.stations) {
      ctx.strokeStyle = COLOUR.station;
      ctx.lineWidth = 8;
      ctx.globalAlpha = 0.6;
      for (const s of this.model.stations) {
        if (s.end_m >= view.start && s.start_m <= view.end)
          this.track(ctx, t, Math.max(0, s.start_m), s.end_m);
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
    const signalsShown = [];
    let signalsInView = 0;
    for (const [layer, kind, symbol, colour] of symbols) {
      if (!state.layers[layer])
        continue;
      const list = itemsOf(this.model, kind);
      let last = null;
      for (let i = lowerBound(list, view.start, (it) => it.position_m);
           i < list.length && list[i].position_m <= view.end; i++) {
        const at = this.point(list[i].position_m, t);
        signalsInView += kind === KIND.signal ? 1 : 0;
        if (!at || (last && Math.hypot(at[0] - last[0], at[1] - last[1]) < 4))
          continue;
        last = at;
        SYMBOL[symbol](ctx, at[0], at[1], 5, colour);
        if (kind === KIND.signal)
          signalsShown.push([list[i], at]);
      }
    }
    ctx.textAlign = 'left';
    if (state.layers.stations) {
      ctx.font = BOLD_FONT;
      for (const s of this.model.stations) {
        const at = inView(s.position_m) ? this.point(s.position_m, t) : null;
        if (!at)
          continue;
        const name = shortText(s.name);
        const w = textWidth(ctx, name);
        if (fits({x: at[0] + 10, y: at[1] - 9, w: w + 6, h: 18}))
          labelText(ctx, name, at[0] + 13, at[1], COLOUR.station);
      }
      ctx.font = FONT;
    }
    if (state.layers.location_boards) {
      for (const b of this.model.boards) {
        const at = inView(b.position) ? this.point(b.position, t) : null;
        if (!at)
          continue;
        const text = shortText(b.text);
        const w = textWidth(ctx, text);
        if (fits({x: at[0] + 10, y: at[1] + 4, w: w + 6, h: 18}))
          labelText(ctx, text, at[0] + 13, at[1] + 13, COLOUR.locationBoard);
      }
    }
    // Signal numbers once few signals are in view, and each of them drawn.
    if (signalsInView <= 40 && signalsShown.length === signalsInView) {
      ctx.font = SMALL_FONT;
      for (const [item, at] of signalsShown) {
        const s = this.model.signalOfCell.get(item.cell);
        const text = s ? String(s.number) : '';
        const w = textWidth(ctx, text);
        if (text && fits({x: at[0] - w - 10, y: at[1] - 16, w: w + 4, h: 14}))
          labelText(ctx, text, at[0] - w - 8, at[1] - 9, COLOUR.signal);
      }
      ctx.font = FONT;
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
    const w = Math.min(188, this.width * 0.24);
    const h = Math.min(148, this.height * 0.6);
    return {x: this.width - w - 8, y: this.height - h - 8, w, h};
  }

  /// The whole line in a corner, with the stretch in view marked: a navigator.
  drawInset(ctx, state) {
    const box = this.insetBox();
    ctx.globalAlpha = 0.92;
    ctx.fillStyle = COLOUR.paper;
    ctx.fillRect(box.x, box.y, box.w, box.h);
    ctx.globalAlpha = 1;
    ctx.strokeStyle = COLOUR.axis;
    ctx.lineWidth = 1;
    ctx.strokeRect(box.x + 0.5, box.y + 0.5, box.w, box.h);
    const whole = {start: this.path.firstMetre, end: this.path.lastMetre};
    const t = this.fitInset(whole, box);
    this.insetTransform = t;
    if (!t)
      return;
    ctx.strokeStyle = COLOUR.trackFaint;
    ctx.lineWidth = 2;
    this.track(ctx, t, whole.start, whole.end);
    ctx.strokeStyle = COLOUR.cursor;
    ctx.lineWidth = 4;
    this.track(ctx, t, state.view.start, state.view.end);
    // A dot as well, for a stretch too short to show as a line at this scale.
    const at = this.point((state.view.start + state.view.end) / 2, t);
    if (!at)
      return;
    ctx.fillStyle = COLOUR.cursor;
    ctx.beginPath();
    ctx.arc(at[0], at[1], 3.5, 0, 2 * Math.PI);
    ctx.fill();
  }

  fitInset(view, box) {
    return this.fit(view, {
      x: box.x - PLAN_PAD + 8,
      y: box.y - PLAN_PAD + 8,
      w: box.w + 2 * PLAN_PAD - 16,
      h: box.h + 2 * PLAN_PAD - 16,
    });
  }

  /// True when (x, y) lies in the inset.
  inInset(x, y) {
    const b = this.insetBox();
    return x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h;
  }

  /// The metre of the whole line nearest to (x, y) in the inset, or null.
  insetMetre(x, y) {
    const t = this.insetTransform;
    return t ? this.nearest(t, this.path.firstMetre, this.path.lastMetre, x, y, Infinity) : null;
  }

  /// The metre of the track nearest to (x, y) on the screen, within `limit` pixels, or null.
  metreNear(x, y, view, limit) {
    const t = this.transform;
    return t ? this.nearest(t, view.start, view.end, x, y, limit) : null;
  }

  /// The metre from a to b whose point lies nearest to (x, y) under transform t.
  nearest(t, a, b, x, y, limit) {
    let best = null;
    let prev = null;
    const level = this.path.level(0.5 / t.scale);
    this.path.each(level, a, b, (wx, wy, m, first) => {
      const p = {x: t.sx(wx), y: t.sy(wy), m};
      const q = first ? p : prev;
      prev = p;
      // The nearest point of the segment q-p, and its metre by the same fraction.
      const dx = p.x - q.x;
      const dy = p.y - q.y;
      const len = dx * dx + dy * dy;
      const f = len > 0 ? Math.min(1, Math.max(0, ((x - q.x) * dx + (y - q.y) * dy) / len)) : 0;
      const d = Math.hypot(q.x + dx * f - x, q.y + dy * f - y);
      if (Number.isFinite(d) && (!best || d < best.d))
        best = {d, m: q.m + (p.m - q.m) * f};
    });
    if (!best || best.d > limit)
      return null;
    return Math.min(Math.max(Math.round(best.m), a), b);
  }

  /// How many metres along the line a drag of (dx, dy) pixels moves the view: the drag's share
  /// along the track's direction at the middle of the view.
  dragMetres(view, dx, dy) {
    const t = this.transform;
    if (!t)
      return 0;
    const mid = (view.start + view.end) / 2;
    const reach = Math.max(5, (view.end - view.start) / 20);
    const a = this.point(mid - reach, t);
    const b = this.point(mid + reach, t);
    if (!a || !b)
      return 0;
    const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
    if (!(len > 0))
      return 0;
    const along = (dx * (b[0] - a[0]) + dy * (b[1] - a[1])) / len;
    return -along / t.scale;
  }
}
