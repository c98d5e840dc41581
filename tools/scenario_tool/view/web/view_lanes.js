'use strict';
// The lanes of the chart: value lines, bands, items, stations, the slowdown and the curves, each
// drawn from the model's facts for the stretch in view. Symbols first, their labels after them on
// the page's background, so that no symbol covers a label.

/// Every layer on, for finding an item's lane.
const ALL_LAYERS = new Proxy({}, {get: () => true});

/// Every lane whose layers are on.
function drawLanes(chart, ctx, view, on) {
  if (on('speed_limit'))
    drawStep(chart, ctx, view, 'speed_limit', (v) => chart.speedY(v), COLOUR.speed, String, 'speed');
  if (on('slowdown'))
    drawSlowdownSpeed(chart, ctx, view);
  if (on('estimate'))
    drawEstimate(chart, ctx, view);
  if (on('gradient'))
    drawGradient(chart, ctx, view);
  if (on('adhesion'))
    drawBand(chart, ctx, view, 'adhesion', 'adhesion', () => COLOUR.adhesion, 0.35, String);
  const terrainLabels = on('terrain') ?
      drawBand(chart, ctx, view, 'terrain', 'terrain', () => COLOUR.terrain, 0.45, null) :
      [];
  if (on('mountain_markers'))
    drawItems(chart, ctx, view, KIND.mountainMarker, 'terrain', 'triangle', COLOUR.terrain, 0);
  bandLabels(chart, ctx, 'terrain', terrainLabels, (v) => 'type ' + v);
  if (on('curves'))
    drawCurves(chart, ctx, view);
  if (on('approach'))
    drawApproach(chart, ctx, view);
  if (on('stations'))
    drawStations(chart, ctx, view);
  if (on('signals')) {
    drawItems(chart, ctx, view, KIND.signal, 'signals', 'signal', COLOUR.signal, 0,
              (i) => String((chart.model.signalOfCell.get(i.cell) || {}).number || ''));
  }
  if (on('speed_boards')) {
    drawItems(chart, ctx, view, KIND.speedBoard, 'boards', 'board', COLOUR.speedBoard, -0.25,
              (i) => [i.values.vas, i.values.vbs, i.values.vcs].join('/'));
  }
  if (on('location_boards')) {
    drawItems(chart, ctx, view, KIND.locationBoard, 'boards', 'locationBoard',
              COLOUR.locationBoard, 0.25, (i) => shortText(i.text || ''));
  }
  if (on('slowdown'))
    drawSlowdown(chart, ctx, view);
  if (on('speed_markers')) {
    drawItems(chart, ctx, view, KIND.speedMarker, 'markers', 'diamond', COLOUR.marker, 0,
              (i) => String(i.values.speed_kmh));
  }
  if (on('plain_markers'))
    drawItems(chart, ctx, view, KIND.plainMarker, 'markers', 'hollowDiamond', COLOUR.marker, 0);
}

/// The run-off beyond the line's end, shaded across the lanes and named: its stretch values are
/// the last ones of the line, and its last three cells hold none (they are not drawn).
function drawRunOff(chart, ctx, view) {
  const line = chart.model.line;
  if (line.run_off_from_m > view.end)
    return;
  const x0 = Math.max(chart.xOf(line.run_off_from_m, view), CHART_MARGIN.left);
  const x1 = Math.min(chart.xOf(line.grid_end_m, view), chart.width - CHART_MARGIN.right);
  ctx.globalAlpha = 0.14;
  ctx.fillStyle = COLOUR.runOff;
  ctx.fillRect(x0, CHART_MARGIN.top - 4, Math.max(1, x1 - x0), chart.lanes.axisTop - CHART_MARGIN.top);
  ctx.globalAlpha = 1;
  ctx.font = SMALL_FONT;
  ctx.textAlign = 'left';
  if (x1 - x0 > 150) {
    labelText(ctx, 'run-off beyond the line\'s end', x0 + 6, chart.lanes.axisTop - 10,
              COLOUR.runOff);
  }
  ctx.font = FONT;
}

/// The places where the build named by `view --compare` differs, shaded across the lanes, each
/// labelled with what changed there (in rows, so that neighbours stay readable).
function drawChanges(chart, ctx, view) {
  const changes = chart.model.changes || [];
  const visible = changes.filter((c) => c.to_m + CELL_M >= view.start && c.from_m <= view.end);
  ctx.font = SMALL_FONT;
  ctx.textAlign = 'left';
  visible.forEach((change, i) => {
    const x0 = Math.max(chart.xOf(change.from_m, view), CHART_MARGIN.left);
    const x1 = Math.min(chart.xOf(change.to_m + CELL_M, view), chart.width - CHART_MARGIN.right);
    ctx.globalAlpha = 0.18;
    ctx.fillStyle = COLOUR.changed;
    ctx.fillRect(x0, CHART_MARGIN.top - 4, Math.max(2, x1 - x0),
                 chart.lanes.axisTop - CHART_MARGIN.top);
    ctx.globalAlpha = 1;
    if (visible.length <= 24)
      labelText(ctx, change.text, x0 + 3, CHART_MARGIN.top + 6 + (i % 4) * 14, COLOUR.changed);
  });
  ctx.font = FONT;
}

function drawStep(chart, ctx, view, name, yOf, colour, label, laneId) {
  const runs = chart.visibleRuns(name, view);
  const l = chart.lanes[laneId];
  ctx.save();
  ctx.beginPath();
  ctx.rect(0, l.top - 2, chart.width, l.bottom - l.top + 4);
  ctx.clip();
  ctx.strokeStyle = colour;
  ctx.lineWidth = 2;
  ctx.beginPath();
  runs.forEach((r, i) => {
    const x0 = chart.xOf(r.from_m, view);
    const x1 = chart.xOf(r.to_m, view);
    const y = yOf(r.value);
    if (i === 0)
      ctx.moveTo(x0, y);
    else
      ctx.lineTo(x0, y);
    ctx.lineTo(x1, y);
  });
  ctx.stroke();
  ctx.font = SMALL_FONT;
  ctx.textAlign = 'center';
  for (const r of runs) {
    const x0 = Math.max(chart.xOf(r.from_m, view), CHART_MARGIN.left);
    const x1 = Math.min(chart.xOf(r.to_m, view), chart.width - CHART_MARGIN.right);
    if (x1 - x0 > 34) {
      ctx.fillStyle = colour;
      ctx.fillText(label(r.value), (x0 + x1) / 2, yOf(r.value) - 8);
    }
  }
  ctx.font = FONT;
  ctx.restore();
}

/// A faint rule across the chart at y (a value lane's zero, the curves' middle).
function drawRule(chart, ctx, y) {
  ctx.strokeStyle = COLOUR.grid;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(CHART_MARGIN.left, y);
  ctx.lineTo(chart.width - CHART_MARGIN.right, y);
  ctx.stroke();
}

function drawGradient(chart, ctx, view) {
  drawRule(chart, ctx, chart.gradientY(0));
  drawStep(chart, ctx, view, 'gradient', (v) => chart.gradientY(v), COLOUR.gradient,
           (v) => (v > 0 ? '+' : '') + v, 'gradient');
}

/// A band of runs in a lane, one colour at a time; returns where labels fit.
function drawBand(chart, ctx, view, name, laneId, colourOf, alpha, label) {
  const l = chart.lanes[laneId];
  const rects = new Map();
  const labels = [];
  let drawnTo = -Infinity;
  for (const r of chart.visibleRuns(name, view)) {
    if (r.value === 0 && name !== 'adhesion')
      continue;
    const x0 = chart.xOf(r.from_m, view);
    const x1 = chart.xOf(r.to_m, view);
    // Runs narrower than a pixel: one per pixel column is enough to see them.
    if (x1 < drawnTo + 1)
      continue;
    drawnTo = Math.max(x1, x0 + 1);
    const colour = colourOf(r.value);
    if (!rects.has(colour))
      rects.set(colour, []);
    rects.get(colour).push([x0, Math.max(1, x1 - x0)]);
    const a = Math.max(x0, CHART_MARGIN.left);
    const b = Math.min(x1, chart.width - CHART_MARGIN.right);
    if (b - a >= 16)
      labels.push([a, b, r.value]);
  }
  fillColumns(ctx, rects, l, alpha);
  if (label)
    bandLabels(chart, ctx, laneId, labels, label);
  return labels;
}

function bandLabels(chart, ctx, laneId, labels, label) {
  const l = chart.lanes[laneId];
  ctx.font = SMALL_FONT;
  ctx.textAlign = 'center';
  for (const [a, b, value] of labels) {
    const text = label(value);
    if (b - a > textWidth(ctx, text) + 8)
      labelText(ctx, text, (a + b) / 2, (l.top + l.bottom) / 2, COLOUR.text);
  }
  ctx.font = FONT;
}

/// Approach cells: one per cell, coloured by what it announces (the model says).
function drawApproach(chart, ctx, view) {
  const l = chart.lanes.approach;
  const list = chart.model.approach;
  const rects = new Map();
  let drawnTo = -Infinity;
  for (let i = lowerBound(list, Math.floor(view.start / CELL_M), (a) => a.cell + 1);
       i < list.length && list[i].cell * CELL_M <= view.end; i++) {
    const a = list[i];
    const x0 = chart.xOf(a.cell * CELL_M, view);
    const x1 = chart.xOf((a.cell + 1) * CELL_M, view);
    if (x1 < drawnTo + 1)
      continue;
    drawnTo = Math.max(x1, x0 + 1);
    const colour = a.announces === 'station' ? COLOUR.stationApproach : COLOUR.signalApproach;
    if (!rects.has(colour))
      rects.set(colour, []);
    rects.get(colour).push([x0, Math.max(1, x1 - x0)]);
  }
  fillColumns(ctx, rects, l, 0.85);
}

/// Fills columns [x, width] across lane `l`, one path per colour (a long line has thousands).
function fillColumns(ctx, columns, l, alpha) {
  ctx.globalAlpha = alpha;
  for (const [colour, list] of columns) {
    ctx.fillStyle = colour;
    ctx.beginPath();
    for (const [x, w] of list)
      ctx.rect(x, l.top + 2, w, l.bottom - l.top - 4);
    ctx.fill();
  }
  ctx.globalAlpha = 1;
}

/// Curves as bars: right-hand ones up from the lane's middle, left-hand ones down, as high as
/// their class; named by their radius where the bar is wide enough.
function drawCurves(chart, ctx, view) {
  const l = chart.lanes.curves;
  const mid = (l.top + l.bottom) / 2;
  const half = (l.bottom - l.top) / 2 - 1;
  drawRule(chart, ctx, mid);
  const curves = chart.model.curves;
  const rects = {right: [], left: []};
  const labels = [];
  let drawnTo = -Infinity;
  for (let i = lowerBound(curves, view.start, (c) => c.end_m);
       i < curves.length && curves[i].start_m <= view.end; i++) {
    const c = curves[i];
    const x0 = chart.xOf(c.start_m, view);
    const x1 = Math.max(chart.xOf(c.end_m, view), x0 + 1);
    if (x1 < drawnTo + 1)
      continue;
    drawnTo = x1;
    const h = half * Math.min(1, Math.max(0.2, Math.log10(10000 / Math.max(c.radius_m, 1)) /
                                                 1.5 * 0.67 + 0.33));
    rects[c.right ? 'right' : 'left'].push([x0, c.right ? mid - h : mid, x1 - x0, h]);
    const a = Math.max(x0, CHART_MARGIN.left);
    const b = Math.min(x1, chart.width - CHART_MARGIN.right);
    if (b - a > 40)
      labels.push([a, b, c]);
  }
  ctx.globalAlpha = 0.75;
  for (const [side, colour] of [['right', COLOUR.curveRight], ['left', COLOUR.curveLeft]]) {
    ctx.fillStyle = colour;
    ctx.beginPath();
    for (const [x, y, w, h] of rects[side])
      ctx.rect(x, y, w, h);
    ctx.fill();
  }
  ctx.globalAlpha = 1;
  ctx.font = SMALL_FONT;
  ctx.textAlign = 'center';
  for (const [a, b, c] of labels) {
    const text = 'R ' + c.radius_m + (c.class ? ' · class ' + c.class : '');
    const short = 'R ' + c.radius_m;
    const fits = (t) => b - a > textWidth(ctx, t) + 6;
    const t = fits(text) ? text : fits(short) ? short : '';
    if (t)
      labelText(ctx, t, (a + b) / 2, c.right ? mid + half / 2 : mid - half / 2, COLOUR.text);
  }
  ctx.font = FONT;
}

/// Items of one kind in one lane (dy in lane heights from its middle): one symbol every 3 pixels
/// at most; labels where they end before the next symbol, drawn after all the symbols.
function drawItems(chart, ctx, view, kind, laneId, symbol, colour, dy, label) {
  const l = chart.lanes[laneId];
  const y = (l.top + l.bottom) / 2 + dy * (l.bottom - l.top) / 2 + (symbol === 'signal' ? 4 : 0);
  const list = itemsOf(chart.model, kind);
  const first =
      lowerBound(list, view.start - (view.end - view.start) * 0.02, (i) => i.position_m);
  let lastX = -Infinity;
  let labelEnd = -Infinity;
  const labels = [];
  ctx.font = SMALL_FONT;
  const r = Math.min(6, (l.bottom - l.top) / 3);
  const limit = view.end + (view.end - view.start) * 0.02;
  for (let i = first; i < list.length; i++) {
    const item = list[i];
    if (item.position_m > limit)
      break;
    const x = chart.xOf(item.position_m, view);
    if (x - lastX < 3)
      continue;
    lastX = x;
    SYMBOL[symbol](ctx, x, y, r, colour);
    if (label) {
      const next = i + 1 < list.length ? chart.xOf(list[i + 1].position_m, view) : Infinity;
      const text = next - x > 16 && x + 9 > labelEnd && x >= CHART_MARGIN.left ? label(item) : '';
      const w = text ? textWidth(ctx, text) : 0;
      if (text && x + r + 3 + w + 4 < next && x + r + 3 + w < chart.width - CHART_MARGIN.right) {
        labels.push([text, x + r + 3]);
        labelEnd = x + r + 3 + w + 6;
      }
    }
  }
  ctx.textAlign = 'left';
  for (const [text, x] of labels)
    labelText(ctx, text, x, symbol === 'signal' ? y - r * 0.5 : y, COLOUR.text);
  ctx.font = FONT;
}

/// Stations: the extent as a box, the stop as a line, the name and the time below it (or "no
/// time"), on two rows where names crowd; a name at the right edge moves in.
function drawStations(chart, ctx, view) {
  const l = chart.lanes.stations;
  const rowEnd = [-Infinity, -Infinity];
  const right = chart.width - CHART_MARGIN.right;
  const box = Math.min(14, (l.bottom - l.top) * 0.35);
  const rows = l.bottom - l.top >= 40 ? 2 : 1;  // names on two rows where the lane has room
  const labels = [];
  for (const s of chart.model.stations) {
    if (s.end_m < view.start || s.start_m > view.end)
      continue;
    const x0 = chart.xOf(s.start_m, view);
    const x1 = chart.xOf(s.end_m, view);
    ctx.globalAlpha = 0.18;
    ctx.fillStyle = COLOUR.station;
    ctx.fillRect(x0, l.top + 2, Math.max(2, x1 - x0), box);
    ctx.globalAlpha = 1;
    ctx.strokeStyle = COLOUR.station;
    ctx.lineWidth = 1.5;
    ctx.strokeRect(x0, l.top + 2, Math.max(2, x1 - x0), box);
    const xp = chart.xOf(s.position_m, view);
    ctx.beginPath();
    ctx.moveTo(xp, l.top);
    ctx.lineTo(xp, l.top + box + 4);
    ctx.stroke();
    ctx.font = FONT;
    const name = shortText(s.name);
    const time = s.time ? s.time : 'no time';
    const text = `${name} ${time}`;
    const w = textWidth(ctx, text);
    const x = Math.min(Math.max(x0, CHART_MARGIN.left + 2), right - w - 2);
    const row = x > rowEnd[0] ? 0 : x > rowEnd[1] && rows > 1 ? 1 : -1;
    if (row >= 0) {
      labels.push([name, time, x, row]);
      rowEnd[row] = x + w + 10;
    }
  }
  // Station markers: the cell that carries the station's slot number.
  drawItems(chart, ctx, view, KIND.stationMarker, 'stations', 'triangle', COLOUR.station, -0.55);
  const rowHeight = Math.min(14, (l.bottom - l.top - box - 4) / rows);
  ctx.textAlign = 'left';
  for (const [name, time, x, row] of labels) {
    const y = l.top + box + 4 + rowHeight * (row + 0.5);
    ctx.font = FONT;
    const w = labelText(ctx, name, x, y, COLOUR.station);
    ctx.font = SMALL_FONT;
    labelText(ctx, time, x + w + 5, y, COLOUR.axis);
  }
  ctx.font = FONT;
}

/// The running-time estimate in the speed lane: the train model's speed from each timed station
/// to the next, and at the later one the estimate's time against the timetable's.
function drawEstimate(chart, ctx, view) {
  const l = chart.lanes.speed;
  const right = chart.width - CHART_MARGIN.right;
  ctx.save();
  ctx.beginPath();
  ctx.rect(CHART_MARGIN.left, l.top - 2, right - CHART_MARGIN.left, l.bottom - l.top + 4);
  ctx.clip();
  ctx.strokeStyle = COLOUR.estimate;
  ctx.lineWidth = 1.5;
  const labels = [];
  for (const s of chart.model.runningTimes.sections) {
    if (s.to_m < view.start || s.from_m > view.end || s.points.length === 0)
      continue;
    const first = Math.max(0, lowerBound(s.points, view.start, (p) => p[0]) - 1);
    ctx.beginPath();
    for (let i = first; i < s.points.length; ++i) {
      const [m, v] = s.points[i];
      const x = chart.xOf(m, view);
      if (i === first)
        ctx.moveTo(x, chart.speedY(v));
      else
        ctx.lineTo(x, chart.speedY(v));
      if (m > view.end)
        break;
    }
    ctx.stroke();
    const late = s.verdict === 'fine' ? '' : ` (${s.verdict})`;
    labels.push([`est. ${s.estimate_time || 'never'}, due ${s.to_time}${late}`,
                 chart.xOf(s.to_m, view)]);
  }
  ctx.restore();
  ctx.font = SMALL_FONT;
  ctx.textAlign = 'right';
  for (const [text, x] of labels) {
    if (x > CHART_MARGIN.left && x <= right + 1)
      labelText(ctx, text, x - 4, l.top + 10, COLOUR.estimate);
  }
  ctx.font = FONT;
}

function drawSlowdownSpeed(chart, ctx, view) {
  ctx.strokeStyle = COLOUR.slowdown;
  ctx.lineWidth = 3;
  ctx.font = SMALL_FONT;
  ctx.textAlign = 'left';
  for (const s of chart.model.slowdowns) {
    if (s.end_m < view.start || s.start_m > view.end)
      continue;
    const y = chart.speedY(s.speed_kmh);
    const x0 = chart.xOf(s.start_m, view);
    const x1 = Math.max(chart.xOf(s.end_m, view), x0 + 2);
    ctx.beginPath();
    ctx.moveTo(x0, y);
    ctx.lineTo(x1, y);
    ctx.stroke();
    labelText(ctx, 'slowdown ' + s.speed_kmh, x1 + 4, y - 8, COLOUR.slowdown);
  }
  ctx.font = FONT;
}

/// The slowdown lane: its start and end as a bracket, its warning board and approach cells, and
/// one name for it all after its end (or before its board where the end leaves no room).
function drawSlowdown(chart, ctx, view) {
  const l = chart.lanes.slowdown;
  const y = (l.top + l.bottom) / 2;
  const labels = [];
  for (const s of chart.model.slowdowns) {
    const from = s.warning_m === null ? s.start_m : s.warning_m;
    if (s.end_m < view.start || from > view.end)
      continue;
    const x0 = chart.xOf(s.start_m, view);
    const x1 = Math.max(chart.xOf(s.end_m, view), x0 + 2);
    ctx.strokeStyle = COLOUR.slowdown;
    ctx.lineWidth = 3;
    ctx.beginPath();
    ctx.moveTo(x0, y - 7);
    ctx.lineTo(x0, y);
    ctx.lineTo(x1, y);
    ctx.lineTo(x1, y - 7);
    ctx.stroke();
    const board = s.warning_m === null ? '' : `, warning board ${s.warning_speed_kmh} km/h`;
    labels.push([`slowdown ${s.speed_kmh} km/h${board}`, chart.xOf(from, view), x1]);
  }
  drawItems(chart, ctx, view, KIND.warningApproach, 'slowdown', 'approachCell', COLOUR.slowdown, 0);
  drawItems(chart, ctx, view, KIND.warningBoard, 'slowdown', 'warning', COLOUR.slowdown, 0);
  ctx.font = SMALL_FONT;
  for (const [text, left, right] of labels) {
    const w = textWidth(ctx, text);
    const after = right + 10 + w < chart.width - CHART_MARGIN.right;
    ctx.textAlign = after ? 'left' : 'right';
    labelText(ctx, text, after ? right + 10 : left - 10, y, COLOUR.slowdown);
  }
  ctx.font = FONT;
}

/// A ring around the selected item in its lane (or a band over the selected cell), above
/// everything, so that a selected signal never hides under the cursor line.
function drawSelection(chart, ctx, view, selected) {
  const item = chart.model.itemOfCell.get(selected.cell);
  ctx.strokeStyle = COLOUR.cursor;
  ctx.lineWidth = 2;
  if (item) {
    const lane = LANES.find((ln) => laneKinds(ln.id, ALL_LAYERS).includes(item.kind));
    if (lane) {
      const l = chart.lanes[lane.id];
      const x = chart.xOf(item.position_m, view);
      ctx.beginPath();
      ctx.arc(x, (l.top + l.bottom) / 2, Math.max(8, (l.bottom - l.top) / 2), 0, 2 * Math.PI);
      ctx.stroke();
      return;
    }
  }
  const x0 = chart.xOf(selected.cell * CELL_M, view);
  const x1 = chart.xOf((selected.cell + 1) * CELL_M, view);
  ctx.globalAlpha = 0.12;
  ctx.fillStyle = COLOUR.cursor;
  ctx.fillRect(x0, CHART_MARGIN.top, Math.max(2, x1 - x0), chart.lanes.axisTop - CHART_MARGIN.top);
  ctx.globalAlpha = 1;
}
