'use strict';
// The page's model: the facts `scenario_tool view` derived from the three files (the same facts
// `plot` draws from), read once into the indexes the drawing needs. Nothing here decides what
// an item is, which cells belong together or how kilometres are read: the model says so.

const CELL_M = 50;

/// The chainage in metres at position p: the span that holds p gives p + its offset; null where
/// no span does (before the first progressive entry, or a line without kilometres).
function chainageAt(spans, p) {
  for (const s of spans) {
    if (p >= s.from_m && (s.to_m === null || p < s.to_m)) {
      return p + s.offset_m;
    }
  }
  return null;
}

/// Metres of chainage as kilometres with three decimals ("324.950").
function chainageText(c) {
  const sign = c < 0 ? '-' : '';
  const a = Math.abs(Math.round(c));
  return sign + Math.floor(a / 1000) + '.' + String(a % 1000).padStart(3, '0');
}

/// The kilometre of position p, or "" where the line has none.
function kmText(spans, p) {
  const c = chainageAt(spans, Math.round(p));
  return c === null ? '' : chainageText(c);
}

/// Every position whose chainage is c metres, within [lo, hi].
function positionsOfChainage(spans, c, lo, hi) {
  const out = [];
  for (const s of spans) {
    const p = c - s.offset_m;
    if (p >= s.from_m && (s.to_m === null || p < s.to_m) && p >= lo && p <= hi) {
      out.push(p);
    }
  }
  return out;
}

/// A text as a list or a label shows it: at most `n` characters, cut with "…" (a slot's text
/// may hold 65,535 characters).
function shortText(t, n = 60) {
  if (t.length <= n)
    return t;
  const cut = /[\uD800-\uDBFF]/.test(t[n - 1]) ? n - 1 : n;
  return t.slice(0, cut) + '…';
}

/// "213,950" for 213950.
function metresText(m) { return (Math.round(m) + 0).toLocaleString('en-US'); }

/// The kinds of grid items, as the grid file numbers them: which layer draws which kind.
const KIND = {
  signal: 1,
  slowdownEnd: 2,
  slowdownStart: 3,
  warningBoard: 4,
  warningApproach: 5,
  speedBoard: 6,
  stationMarker: 10,
  mountainMarker: 11,
  speedMarker: 12,
  plainMarker: 13,
  locationBoard: 14,
};

/// Runs [first_cell, last_cell, stored, value] as objects in metres.
function readRuns(r) {
  const runs = (r && r.runs) || [];
  return {
    unit: (r && r.unit) || '',
    runs: runs.map(([first, last, stored, value]) => ({
                     first_cell: first,
                     last_cell: last,
                     from_m: first * CELL_M,
                     to_m: (last + 1) * CELL_M,
                     stored,
                     value,
                   })),
  };
}

/// The running times: each section with its curve as [metre, km/h] points.
function readRunningTimes(times) {
  const sections = ((times || {}).sections || []).map((s) => {
    const points = [];
    for (let i = 0; i + 1 < s.curve.length; i += 2)
      points.push([s.curve[i], s.curve[i + 1]]);
    return Object.assign({}, s, {points});
  });
  return {model: (times || {}).model || '', sections};
}

function readModel(doc) {
  if (!doc || !doc.line || !Array.isArray(doc.items)) {
    throw new Error('the page holds no scenario model');
  }
  const texts = new Map((doc.texts || []).map((t) => [t.slot, t.text]));
  const kinds = new Map((doc.kinds || []).map((k) => [k.kind, k]));
  const items = doc.items.map((i) => {
    const kind = kinds.get(i.kind) || {name: 'item', fields: []};
    const values = {};
    kind.fields.forEach((name, n) => {
      values[name] = i.values[n];
    });
    return {
      cell: i.cell,
      position_m: i.position_m,
      kind: i.kind,
      item: kind.name,
      values,
      slot: i.slot,
      text: i.slot === undefined ? '' : texts.get(i.slot) || '',
    };
  });
  items.sort((a, b) => a.position_m - b.position_m || a.cell - b.cell);
  const byKind = new Map();
  for (const item of items) {
    if (!byKind.has(item.kind)) {
      byKind.set(item.kind, []);
    }
    byKind.get(item.kind).push(item);
  }
  const runs = doc.runs || {};
  const stretches = {};
  for (const name of ['speed_limit', 'gradient', 'adhesion', 'terrain']) {
    if (runs[name]) {
      stretches[name] = readRuns(runs[name]);
    }
  }
  const stations = (doc.stations || []).slice().sort((a, b) => a.start_m - b.start_m);
  const approach = (doc.approach || []).map(([cell, code, announces, target, before, slot]) => ({
                                              cell,
                                              code,
                                              announces,
                                              target_cell: target,
                                              cells_before: before,
                                              slot,
                                            }));
  const line = doc.line;
  const first = Math.min(0, ...stations.map((s) => s.start_m));
  const scenario = doc.scenario || {};
  return {
    name: scenario.name || '',
    code: scenario.train_code || '',
    line,
    lineLength: line.length_m,
    cellCount: line.cell_count,
    items,
    byKind,
    itemOfCell: new Map(items.map((i) => [i.cell, i])),
    rawCells: new Map((doc.cells || []).map((c) => [c[0], c])),
    signals: doc.signals || [],
    signalOfCell: new Map((doc.signals || []).map((s) => [s.cell, s])),
    stations,
    slowdowns: doc.slowdowns || [],
    approach,
    approachOfCell: new Map(approach.map((a) => [a.cell, a])),
    mountains: doc.mountains || [],
    curves: doc.curves || [],
    boards: (byKind.get(KIND.locationBoard) || []).map((i) => ({
                                                         text: i.text,
                                                         slot: i.slot,
                                                         position: i.position_m,
                                                         cell: i.cell,
                                                       })),
    texts,
    stretches,
    chainage: doc.chainage || [],
    runningTimes: readRunningTimes(doc.running_times),
    plan: doc.plan ? new PlanPath(doc.plan) : null,
    domain: {start: first, end: line.grid_end_m},
    at: doc.at || null,
  };
}

/// The item whose position is metre m, if any: a point item placed from a position p stands in
/// cell round(p / 50 + 1), one cell after the cell that holds metre p.
function itemAtMetre(model, m) {
  const i = lowerBound(model.items, m, (item) => item.position_m);
  return i < model.items.length && model.items[i].position_m === m ? model.items[i] : null;
}

/// The curve that metre m lies on, if any.
function curveAt(model, m) {
  const i = lowerBound(model.curves, m, (c) => c.end_m);
  return i < model.curves.length && model.curves[i].start_m <= m ? model.curves[i] : null;
}

/// The items of `kind`, or none.
function itemsOf(model, kind) { return model.byKind.get(kind) || []; }

/// The value of the run of `runs` (sorted) that covers `cell`, or null.
function runAt(runs, cell) {
  const i = lowerBound(runs, cell, (r) => r.last_cell);
  return i < runs.length && runs[i].first_cell <= cell ? runs[i] : null;
}

/// The index of the first element of the sorted `list` whose key is >= value.
function lowerBound(list, value, key) {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (key(list[mid]) < value) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}
