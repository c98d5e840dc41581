'use strict';
// The layers of the drawing: one entry per thing drawn, with its colour and its symbol. The
// chart, the plan and the legend all draw from this list, so the legend shows what is drawn.

const COLOUR = {
  speed: '#1f4e9c',
  slowdown: '#e65100',
  gradient: '#2e7d32',
  adhesion: '#9e9e9e',
  terrain: '#8d6e63',
  signalApproach: '#7fa6e0',
  stationApproach: '#b58ad0',
  station: '#6a1b9a',
  stationFill: 'rgba(106, 27, 154, 0.16)',
  signal: '#c62828',
  speedBoard: '#37474f',
  locationBoard: '#b8860b',
  marker: '#00838f',
  cursor: '#d81b60',
  grid: '#e6eaee',
  axis: '#5b6673',
  text: '#1d2733',
};

const FONT = '13px system-ui, \'DejaVu Sans\', sans-serif';
const SMALL_FONT = '11px system-ui, \'DejaVu Sans\', sans-serif';

/// Gives `view.canvas` as many pixels as the screen has under it, and keeps its size in CSS
/// pixels (`width`, `height`) and the ratio between the two for drawing.
function fitCanvas(view) {
  const ratio = window.devicePixelRatio || 1;
  const box = view.canvas.getBoundingClientRect();
  view.width = box.width;
  view.height = box.height;
  view.canvas.width = Math.round(box.width * ratio);
  view.canvas.height = Math.round(box.height * ratio);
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
    ctx.fillStyle = '#fff';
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
    ctx.fillStyle = '#ffd54f';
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
    ctx.fillStyle = '#fff';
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
    colour: COLOUR.speed,
    present: (m) => Boolean(m.stretches.speed_limit),
  },
  {
    id: 'gradient',
    label: 'Gradient (per mille, rising above 0)',
    symbol: 'line',
    colour: COLOUR.gradient,
    present: (m) => Boolean(m.stretches.gradient),
  },
  {
    id: 'adhesion',
    label: 'Adhesion',
    symbol: 'band',
    colour: COLOUR.adhesion,
    present: (m) => Boolean(m.stretches.adhesion),
  },
  {
    id: 'terrain',
    label: 'Mountain spans (terrain type)',
    symbol: 'band',
    colour: COLOUR.terrain,
    present: (m) => m.mountains.length > 0,
  },
  {
    id: 'mountain_markers',
    label: 'Mountain markers',
    symbol: 'triangle',
    colour: COLOUR.terrain,
    present: (m) => itemsOf(m, KIND.mountainMarker).length > 0,
  },
  {
    id: 'approach',
    label: 'Approach cells: before signals (blue) and before stations (purple)',
    symbol: 'band',
    colour: COLOUR.signalApproach,
    present: (m) => m.approach.length > 0,
  },
  {
    id: 'stations',
    label: 'Stations: extent, name and marker cell',
    symbol: 'band',
    colour: COLOUR.station,
    present: (m) => m.stations.length > 0,
  },
  {
    id: 'signals',
    label: 'Signals',
    symbol: 'signal',
    colour: COLOUR.signal,
    present: (m) => itemsOf(m, KIND.signal).length > 0,
  },
  {
    id: 'speed_boards',
    label: 'Speed-indicator boards',
    symbol: 'board',
    colour: COLOUR.speedBoard,
    present: (m) => itemsOf(m, KIND.speedBoard).length > 0,
  },
  {
    id: 'location_boards',
    label: 'Location boards with their texts',
    symbol: 'locationBoard',
    colour: COLOUR.locationBoard,
    present: (m) => itemsOf(m, KIND.locationBoard).length > 0,
  },
  {
    id: 'slowdown',
    label: 'Slowdown: warning board, approach cells, start to end with its speed',
    symbol: 'warning',
    colour: COLOUR.slowdown,
    present:
        (m) => [KIND.slowdownStart, KIND.slowdownEnd, KIND.warningBoard, KIND.warningApproach].some(
            (k) => itemsOf(m, k).length > 0,
            ),
  },
  {
    id: 'speed_markers',
    label: 'Speed markers (kind 12) with their value: the author\'s and the automatic pass\'s ' +
        'look alike, as the files do not tell them apart',
    symbol: 'diamond',
    colour: COLOUR.marker,
    present: (m) => itemsOf(m, KIND.speedMarker).length > 0,
  },
  {
    id: 'plain_markers',
    label: 'Markers without value (kind 13)',
    symbol: 'hollowDiamond',
    colour: COLOUR.marker,
    present: (m) => itemsOf(m, KIND.plainMarker).length > 0,
  },
];
