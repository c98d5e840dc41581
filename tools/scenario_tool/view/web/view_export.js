'use strict';
// Export of what is seen: the plan and the chart as they stand, as one SVG picture (drawn again
// by the same code into a recorder that writes SVG elements instead of pixels) or as one PNG.

/// The part of a canvas's 2D context the drawing uses, writing SVG elements.
class SvgContext {
  constructor() {
    this.parts = [];
    this.s = {
      fillStyle: '#000',
      strokeStyle: '#000',
      lineWidth: 1,
      font: FONT,
      textAlign: 'left',
      textBaseline: 'alphabetic',
      globalAlpha: 1,
      lineJoin: 'miter',
      groups: 0,
    };
    this.stack = [];
    this.d = '';
    this.clips = 0;
    this.measurer = document.createElement('canvas').getContext('2d');
  }

  static number(v) { return String(Math.round(v * 10) / 10); }

  static escape(text) {
    return String(text).replace(/[&<>"]/g, (c) => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[c]);
  }

  save() {
    this.stack.push(Object.assign({}, this.s));
    this.s.groups = 0;  // clip groups opened since, closed by restore
  }

  restore() {
    for (let i = 0; i < this.s.groups; i++)
      this.parts.push('</g>');
    const saved = this.stack.pop();
    if (saved)
      this.s = saved;
  }

  setTransform() {}
  clearRect() {}
  setLineDash() {}

  beginPath() { this.d = ''; }
  moveTo(x, y) { this.d += `M${SvgContext.number(x)} ${SvgContext.number(y)}`; }
  lineTo(x, y) { this.d += `L${SvgContext.number(x)} ${SvgContext.number(y)}`; }
  closePath() { this.d += 'Z'; }
  rect(x, y, w, h) {
    const n = SvgContext.number;
    this.d += `M${n(x)} ${n(y)}h${n(w)}v${n(h)}h${n(-w)}Z`;
  }
  arc(x, y, r, a0, a1) {
    const n = SvgContext.number;
    const sweep = a1 - a0;
    if (Math.abs(sweep) >= 2 * Math.PI - 1e-6) {
      this.d += `M${n(x + r)} ${n(y)}A${n(r)} ${n(r)} 0 1 1 ${n(x - r)} ${n(y)}` +
          `A${n(r)} ${n(r)} 0 1 1 ${n(x + r)} ${n(y)}Z`;
      return;
    }
    const [x0, y0] = [x + r * Math.cos(a0), y + r * Math.sin(a0)];
    const [x1, y1] = [x + r * Math.cos(a1), y + r * Math.sin(a1)];
    this.d += `M${n(x0)} ${n(y0)}A${n(r)} ${n(r)} 0 ${Math.abs(sweep) > Math.PI ? 1 : 0} 1 ` +
        `${n(x1)} ${n(y1)}`;
  }

  paint(fill) {
    const alpha = this.s.globalAlpha < 1 ? ` opacity="${this.s.globalAlpha}"` : '';
    return fill ? `fill="${this.s.fillStyle}"${alpha}` :
                  `fill="none" stroke="${this.s.strokeStyle}" stroke-width="${this.s.lineWidth}"` +
            ` stroke-linejoin="${this.s.lineJoin}"${alpha}`;
  }

  fill() {
    if (this.d)
      this.parts.push(`<path d="${this.d}" ${this.paint(true)}/>`);
  }
  stroke() {
    if (this.d)
      this.parts.push(`<path d="${this.d}" ${this.paint(false)}/>`);
  }
  fillRect(x, y, w, h) {
    const n = SvgContext.number;
    this.parts.push(`<rect x="${n(x)}" y="${n(y)}" width="${n(w)}" height="${n(h)}" ` +
                    `${this.paint(true)}/>`);
  }
  strokeRect(x, y, w, h) {
    const n = SvgContext.number;
    this.parts.push(`<rect x="${n(x)}" y="${n(y)}" width="${n(w)}" height="${n(h)}" ` +
                    `${this.paint(false)}/>`);
  }
  clip() {
    const id = 'clip' + ++this.clips;
    this.parts.push(`<clipPath id="${id}"><path d="${this.d}"/></clipPath>`,
                    `<g clip-path="url(#${id})">`);
    this.s.groups++;
  }

  measureText(text) {
    this.measurer.font = this.s.font;
    return this.measurer.measureText(text);
  }

  fillText(text, x, y) {
    const font = /^(bold )?(\d+(?:\.\d+)?)px (.*)$/.exec(this.s.font) || [];
    const anchor = {left: 'start', start: 'start', center: 'middle', right: 'end', end: 'end'};
    const baseline = {middle: 'central', top: 'hanging', bottom: 'text-after-edge'};
    const n = SvgContext.number;
    this.parts.push(`<text x="${n(x)}" y="${n(y)}" font-size="${font[2] || 13}"` +
                    ` font-family="${SvgContext.escape(font[3] || 'sans-serif')}"` +
                    (font[1] ? ' font-weight="bold"' : '') +
                    ` text-anchor="${anchor[this.s.textAlign] || 'start'}"` +
                    ` dominant-baseline="${baseline[this.s.textBaseline] || 'auto'}"` +
                    ` ${this.paint(true)}>${SvgContext.escape(text)}</text>`);
  }
}
for (const name of ['fillStyle', 'strokeStyle', 'lineWidth', 'font', 'textAlign', 'textBaseline',
                    'globalAlpha', 'lineJoin']) {
  Object.defineProperty(SvgContext.prototype, name, {
    get() { return this.s[name]; },
    set(v) { this.s[name] = v; },
  });
}

/// Offers `blob` to be saved as `name`.
function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

/// The file name of an export of the view.
function exportName(viewer, extension) {
  const v = viewer.state.view;
  const name = [viewer.model.name, viewer.model.code].filter(Boolean).join('_') || 'scenario';
  return `${name}_${Math.round(v.start)}-${Math.round(v.end)}.${extension}`.replace(/[/\\\s]+/g, '_');
}

const EXPORT_CAPTION = 24;  // the range line between the plan and the chart

/// The view as SVG text: the plan, the range line and the chart, drawn by the same code.
function viewSvg(viewer) {
  const plan = viewer.plan;
  const chart = viewer.chart;
  const width = Math.max(plan.width, chart.width);
  const height = plan.height + EXPORT_CAPTION + chart.height;
  const ctx = new SvgContext();
  ctx.fillStyle = COLOUR.paper;
  ctx.fillRect(0, 0, width, height);
  ctx.textBaseline = 'middle';
  plan.render(ctx, viewer.state);
  ctx.fillStyle = COLOUR.axis;
  ctx.font = FONT;
  ctx.textAlign = 'left';
  ctx.fillText(element('range').textContent, 8, plan.height + EXPORT_CAPTION / 2);
  ctx.parts.push(`<g transform="translate(0 ${plan.height + EXPORT_CAPTION})">`);
  ctx.textBaseline = 'middle';
  chart.render(ctx, viewer.state);
  ctx.parts.push('</g>');
  return `<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" ` +
      `width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">\n` +
      ctx.parts.join('\n') + '\n</svg>\n';
}

function exportSvg(viewer) {
  download(new Blob([viewSvg(viewer)], {type: 'image/svg+xml'}), exportName(viewer, 'svg'));
}

/// The view as one PNG: the two canvases as they are, the range line between them.
function exportPng(viewer) {
  const plan = viewer.plan;
  const chart = viewer.chart;
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(plan.width, chart.width);
  const height = plan.height + EXPORT_CAPTION + chart.height;
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const ctx = canvas.getContext('2d');
  ctx.scale(ratio, ratio);
  ctx.fillStyle = COLOUR.paper;
  ctx.fillRect(0, 0, width, height);
  ctx.drawImage(plan.canvas, 0, 0, plan.width, plan.height);
  ctx.fillStyle = COLOUR.axis;
  ctx.font = FONT;
  ctx.textBaseline = 'middle';
  ctx.fillText(element('range').textContent, 8, plan.height + EXPORT_CAPTION / 2);
  ctx.drawImage(chart.canvas, 0, plan.height + EXPORT_CAPTION, chart.width, chart.height);
  canvas.toBlob((blob) => download(blob, exportName(viewer, 'png')), 'image/png');
}
