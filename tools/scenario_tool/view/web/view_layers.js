'use strict';
// The layers of the drawing: one entry per thing drawn, with its colour and its symbol. The
// chart, the plan and the legend all draw from this list, so the legend shows what is drawn.
// The colours are the page's CSS custom properties --c-NAME, written from the same table as
// `plot`'s (light, or dark under prefers-color-scheme: dark).

const COLOUR = {};

/// Reads the colours from the page's style (again when the colour scheme changes).
function readColours() {
  const style = getComputedStyle(document.documentElement);
  for (const name of [
         'speed', 'gradient', 'adhesion', 'terrain', 'curve-right', 'curve-left',
         'signal-approach', 'station-approach', 'station', 'signal', 'speed-board',
         'location-board', 'estimate', 'slowdown', 'warning-fill', 'marker', 'run-off', 'track',
         'track-faint',
         'cursor', 'grid', 'axis', 'text', 'paper',
       ]) {
    const key = name.replace(/-(.)/g, (_, c) => c.toUpperCase());
    COLOUR[key] = style.getPropertyValue('--c-' + name).trim() || '#808080';
  }
}

const FONT = '13px system-ui, \'DejaVu Sans\', sans-serif';
const SMALL_FONT = '11px system-ui, \'DejaVu Sans\', sans-serif';
const BOLD_FONT = 'bold 13px system-ui, \'DejaVu Sans\', sans-serif';

/// Gives `view.canvas` as many pixels as the screen has under it, and keeps its size in CSS
/// pixels (`width`, `height`) and the ratio between the two for drawing.
function fitCanvas(view) {
  const ratio = window.devicePixelRatio || 1;
  const box = view.canvas.getBoundingClientRect();
  view.width = box.width;
  view.height = box.height;
  view.canvas.width = Math.max(1, Math.round(box.width * ratio));
  view.canvas.height = Math.max(1, Math.round(box.height * ratio));
  view.ratio = ratio;
}

/// The drawing context of `view.canvas`, cleared, in CSS pixels, with the page's font.
function clearCanvas(view) {
  const ctx = view.canvas.getContext('2d');
  ctx.setTransform(view.ratio, 0, 0, view.ratio, 0, 0);
  ctx.clearRect(0, 0, view.width, view.height);
  ctx.font = FONT;
  ctx.textBaseline = 'middle';
  return ctx;
}

const WIDTHS = new Map();

/// The width of `text` in the context's font; widths are kept, as the same labels come back at
/// every frame.
function textWidth(ctx, text) {
  const key = ctx.font + '\u0000' + text;
  let w = WIDTHS.get(key);
  if (w === undefined) {
    if (WIDTHS.size > 20000)
      WIDTHS.clear();
    w = ctx.measureText(text).width;
    WIDTHS.set(key, w);
  }
  return w;
}

/// A text on a box of the page's background, so that nothing under it makes it unreadable.
function labelText(ctx, text, x, y, colour) {
  const w = textWidth(ctx, text);
  const left = ctx.textAlign === 'center' ? x - w / 2 : ctx.textAlign === 'right' ? x - w : x;
  ctx.globalAlpha = 0.85;
  ctx.fillStyle = COLOUR.paper;
  ctx.fillRect(left - 2, y - 7, w + 4, 14);
  ctx.globalAlpha = 1;
  ctx.fillStyle = colour;
  ctx.fillText(text, x, y);
  return w;
}

/// Symbols centred on (x, y), about `r` pixels in radius.
const SYMBOL = {
  line(ctx, x, y, r, colour) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.moveTo(x - r * 1.6, y + r * 0.4);
    ctx.lineTo(x - r * 0.2, y + r * 0.4);
    ctx.lineTo(x - r * 0.2, y - r * 0.4);
    ctx.lineTo(x + r * 1.6, y - r * 0.4);
    ctx.stroke();
  },
  band(ctx, x, y, r, colour) {
    ctx.fillStyle = colour;
    ctx.fillRect(x - r * 1.6, y - r * 0.5, r * 3.2, r);
  },
  hatch(ctx, x, y, r, colour) {
    ctx.globalAlpha = 0.25;
    ctx.fillStyle = colour;
    ctx.fillRect(x - r * 1.6, y - r, r * 3.2, r * 2);
    ctx.globalAlpha = 1;
  },
  curve(ctx, x, y, r) {
    ctx.fillStyle = COLOUR.curveRight;
    ctx.fillRect(x - r * 1.6, y - r, r * 1.5, r);
    ctx.fillStyle = COLOUR.curveLeft;
    ctx.fillRect(x + r * 0.1, y, r * 1.5, r);
  },
  signal(ctx, x, y, r, colour) {
    ctx.strokeStyle = colour;
    ctx.lineWidth = 1.5;
    ctx.beginPath();
    ctx.moveTo(x, y + r);
    ctx.lineTo(x, y - r * 0.2);
    ctx.stroke();
    ctx.fillStyle = colour;
    ctx.beginPath();
    ctx.arc(x, y - r * 0.5, r * 0.5, 0, 2 * Math.PI);
    ctx.fill();
  },
  board(ctx, x, y, r, colour) {
    ctx.fillStyle = COLOUR.paper;
    ctx.strokeStyle = colour;
    ctx.lineWidth = 1.5;
    ctx.fillRect(x - r * 0.6, y - r, r * 1.2, r * 1.6);
    ctx.strokeRect(x - r * 0.6, y - r, r * 1.2, r * 1.6);
    ctx.beginPath();
    ctx.moveTo(x, y + r * 0.6);
    ctx.lineTo(x, y + r);
    ctx.stroke();
  },
  locationBoard(ctx, x, y, r, colour) {
    ctx.fillStyle = colour;
    ctx.fillRect(x - r, y - r * 0.6, r * 2, r * 1.2);
  },
  triangle(ctx, x, y, r, colour) {
    ctx.fillStyle = colour;
    ctx.beginPath();
    ctx.moveTo(x, y - r);
    ctx.lineTo(x + r, y + r * 0.8);
    ctx.lineTo(x - r, y + r * 0.8);
    ctx.closePath();
    ctx.fill();
  },
  warning(ctx, x, y, r, colour) {
    ctx.fillStyle = COLOUR.warningFill;
    ctx.strokeStyle = colour;
    ctx.lineWidth = 1.5;
    ctx.beginPath();
    ctx.moveTo(x, y - r);
    ctx.lineTo(x + r, y + r * 0.8);
    ctx.lineTo(x - r, y + r * 0.8);
    ctx.closePath();
    ctx.fill();
    ctx.stroke();
  },
  approachCell(ctx, x, y, r, colour) {
    ctx.fillStyle = colour;
    ctx.globalAlpha = 0.5;
    ctx.fillRect(x - r * 0.7, y - r * 0.7, r * 1.4, r * 1.4);
    ctx.globalAlpha = 1;
  },
  diamond(ctx, x, y, r, colour) {
    ctx.fillStyle = colour;
    ctx.beginPath();
    ctx.moveTo(x, y - r);
    ctx.lineTo(x + r, y);
    ctx.lineTo(x, y + r);
    ctx.lineTo(x - r, y);
    ctx.closePath();
    ctx.fill();
  },
  hollowDiamond(ctx, x, y, r, colour) {
    ctx.strokeStyle = colour;
    ctx.fillStyle = COLOUR.paper;
    ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.moveTo(x, y - r);
    ctx.lineTo(x + r, y);
    ctx.lineTo(x, y + r);
    ctx.lineTo(x - r, y);
    ctx.closePath();
    ctx.fill();
    ctx.stroke();
  },
};

/// Every layer, in the legend's order. `present` says whether the scenario has any of it.
const LAYERS = [
  {
    id: 'speed_limit',
    label: 'Speed limit (km/h)',
    symbol: 'line',
    colour: () => COLOUR.speed,
    present: (m) => Boolean(m.stretches.speed_limit),
  },
  {
    id: 'estimate',
    label: 'Running-time estimate: the train model\'s speed from each timed station to the ' +
        'next, its time against the timetable\'s at the later one',
    symbol: 'line',
    colour: () => COLOUR.estimate,
    present: (m) => m.runningTimes.sections.length > 0,
  },
  {
    id: 'gradient',
    label: 'Gradient (per mille, rising above 0)',
    symbol: 'line',
    colour: () => COLOUR.gradient,
    present: (m) => Boolean(m.stretches.gradient),
  },
  {
    id: 'adhesion',
    label: 'Adhesion',
    symbol: 'band',
    colour: () => COLOUR.adhesion,
    present: (m) => Boolean(m.stretches.adhesion),
  },
  {
    id: 'terrain',
    label: 'Mountain spans (terrain type)',
    symbol: 'band',
    colour: () => COLOUR.terrain,
    present: (m) => m.mountains.length > 0,
  },
  {
    id: 'mountain_markers',
    label: 'Mountain markers',
    symbol: 'triangle',
    colour: () => COLOUR.terrain,
    present: (m) => itemsOf(m, KIND.mountainMarker).length > 0,
  },
  {
    id: 'curves',
    label: 'Curves: right-hand up, left-hand down, as high as their class, with their radius',
    symbol: 'curve',
    colour: () => COLOUR.curveRight,
    present: (m) => m.curves.length > 0,
  },
  {
    id: 'approach',
    label: 'Approach cells: before signals (blue) and before stations (purple)',
    symbol: 'band',
    colour: () => COLOUR.signalApproach,
    present: (m) => m.approach.length > 0,
  },
  {
    id: 'stations',
    label: 'Stations: extent, name, time and marker cell',
    symbol: 'band',
    colour: () => COLOUR.station,
    present: (m) => m.stations.length > 0,
  },
  {
    id: 'signals',
    label: 'Signals, numbered along the line',
    symbol: 'signal',
    colour: () => COLOUR.signal,
    present: (m) => m.signals.length > 0,
  },
  {
    id: 'speed_boards',
    label: 'Speed-indicator boards',
    symbol: 'board',
    colour: () => COLOUR.speedBoard,
    present: (m) => itemsOf(m, KIND.speedBoard).length > 0,
  },
  {
    id: 'location_boards',
    label: 'Location boards with their texts',
    symbol: 'locationBoard',
    colour: () => COLOUR.locationBoard,
    present: (m) => itemsOf(m, KIND.locationBoard).length > 0,
  },
  {
    id: 'slowdown',
    label: 'Slowdown: warning board, approach cells, start to end with its speed',
    symbol: 'warning',
    colour: () => COLOUR.slowdown,
    present: (m) => m.slowdowns.length > 0 ||
        [KIND.slowdownEnd, KIND.warningBoard, KIND.warningApproach].some(
            (k) => itemsOf(m, k).length > 0),
  },
  {
    id: 'speed_markers',
    label: 'Speed markers (kind 12) with their value: the author\'s and the automatic pass\'s ' +
        'look alike, as the files do not tell them apart',
    symbol: 'diamond',
    colour: () => COLOUR.marker,
    present: (m) => itemsOf(m, KIND.speedMarker).length > 0,
  },
  {
    id: 'plain_markers',
    label: 'Markers without value (kind 13)',
    symbol: 'hollowDiamond',
    colour: () => COLOUR.marker,
    present: (m) => itemsOf(m, KIND.plainMarker).length > 0,
  },
  {
    id: 'changes',
    label: 'Changes against the build given to view --compare',
    symbol: 'band',
    colour: () => COLOUR.changed,
    present: (m) => Boolean(m.changes && m.changes.length),
    onlyWhenPresent: true,
  },
  {
    id: 'run_off',
    label: 'Run-off beyond the line\'s end (7000 m of grid that the format adds)',
    symbol: 'hatch',
    colour: () => COLOUR.runOff,
    present: () => true,
  },
];
