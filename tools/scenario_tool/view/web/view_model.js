'use strict';
// The decoded model in the page: the document `scenario_tool dump --json` prints (the scenario
// table, the grid and the plan), read once into the forms the drawing needs.

const CELL_M = 50;

/// A plan element as a number: null (no value) is NaN; a tagged element gives its value.
function elementNumber(e) {
  if (e === null || e === undefined) {
    return NaN;
  }
  if (typeof e === 'number') {
    return e;
  }
  if (typeof e === 'string') {
    return e === 'inf' ? Infinity : e === '-inf' ? -Infinity : Number.parseFloat(e);
  }
  if (Array.isArray(e)) {
    return e.length === 0 ? NaN : elementNumber(e[e.length - 1]);
  }
  if (typeof e === 'object' && 'value' in e) {
    return elementNumber(e.value);
  }
  return NaN;
}

/// The plan's two rows as arrays of metres; NaN where a metre holds no value.
function readPlan(points) {
  if (!points || !points.x || !points.y) {
    return null;
  }
  const n = Math.min(points.x.length, points.y.length);
  const x = new Float64Array(n);
  const y = new Float64Array(n);
  for (let m = 0; m < n; m++) {
    x[m] = elementNumber(points.x[m]);
    y[m] = elementNumber(points.y[m]);
  }
  let last = n - 1;
  while (last >= 0 && !(Number.isFinite(x[last]) && Number.isFinite(y[last]))) {
    last--;
  }
  return {x, y, last};
}

/// The progressive entries (slots 81 to 83): chainage c metres at position s. All zero: none.
function readChainage(slots) {
  const entries = [];
  for (const n of [81, 82, 83]) {
    const slot = slots[n];
    if (slot && (slot.num_1 !== 0 || slot.num_2 !== 0)) {
      entries.push({s: slot.num_1, c: slot.num_2});
    }
  }
  entries.sort((a, b) => a.s - b.s);
  return entries;
}

/// The chainage in metres at position p: the entry with the greatest s not above p, read as
/// c + (p - s); null where no entry applies.
function chainageAt(entries, p) {
  let best = null;
  for (const e of entries) {
    if (e.s <= p) {
      best = e;
    }
  }
  return best === null ? null : best.c + (p - best.s);
}

/// The kilometre of position p with three decimals, or "" when the line has no chainage.
function kmText(entries, p) {
  const c = chainageAt(entries, p);
  return c === null ? '' : (c / 1000).toFixed(3);
}

/// Every position whose chainage is c metres, within [lo, hi].
function positionsOfChainage(entries, c, lo, hi) {
  const out = [];
  entries.forEach((e, i) => {
    const p = e.s + (c - e.c);
    const next = entries[i + 1];
    if (p >= e.s && (!next || p < next.s) && p >= lo && p <= hi) {
      out.push(p);
    }
  });
  return out;
}

/// "213,950" for 213950.
function metresText(m) { return (Math.round(m) + 0).toLocaleString('en-US'); }

/// The kinds of grid items, as the grid file numbers them.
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

function readModel(doc) {
  const files = (doc && doc.files) || [];
  const table = files.find((f) => f.kind === 'table');
  const grid = files.find((f) => f.kind === 'grid');
  const profile = files.find((f) => f.kind === 'profile');
  if (!table || !grid) {
    throw new Error('the page holds no scenario table or no grid');
  }
  const slots = [];
  for (const slot of table.slots) {
    slots[slot.slot] = slot;
  }
  const used = table.used_slots || [];
  const stations = used.filter((u) => u.role === 'station')
                       .map((u) => {
                         const raw = slots[u.slot];
                         return {
                           slot: u.slot,
                           name: raw.text || '',
                           start: raw.num_1,
                           end: raw.num_2,
                           position: raw.num_3,
                           type: raw.flag_a,
                           time: u.time || '',
                         };
                       })
                       .sort((a, b) => a.start - b.start);
  const items = grid.items.slice().sort((a, b) => a.position_m - b.position_m);
  const byKind = new Map();
  for (const item of items) {
    if (!byKind.has(item.kind)) {
      byKind.set(item.kind, []);
    }
    byKind.get(item.kind).push(item);
  }
  const itemOfCell = new Map(grid.items.map((i) => [i.cell, i]));
  const stretches = {};
  for (const [name, s] of Object.entries(grid.stretches || {})) {
    stretches[name] = {unit: s.unit, runs: s.runs.slice().sort((a, b) => a.from_m - b.from_m)};
  }
  const end = grid.cell_count * CELL_M;
  const first = Math.min(0, ...stations.map((s) => s.start));
  return {
    name: (slots[85] && slots[85].text) || '',
    code: (slots[86] && slots[86].text) || '',
    lineLength: slots[84] ? slots[84].num_2 : 0,
    cells: grid.cells,
    cellCount: grid.cell_count,
    items,
    byKind,
    itemOfCell,
    stations,
    boards: (byKind.get(KIND.locationBoard) || []).map((i) => ({
                                                         text: i.text || '',
                                                         position: i.position_m,
                                                         cell: i.cell,
                                                       })),
    stretches,
    chainage: readChainage(slots),
    plan: profile ? readPlan(profile.points) : null,
    domain: {start: first, end},
  };
}

/// The items of `kind`, or none.
function itemsOf(model, kind) { return model.byKind.get(kind) || []; }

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

/// What a search text asks for: a position in metres, a kilometre, or a text to find.
function parseSearch(text) {
  const t = text.trim();
  let m = /^(-?\d+)\s*m$/i.exec(t);
  if (m) {
    return {metres: Number.parseInt(m[1], 10)};
  }
  m = /^(?:km\s*)?(-?\d+)\s*\+\s*(\d+)$/i.exec(t);
  if (m) {
    const whole = Number.parseInt(m[1], 10);
    const sign = m[1].startsWith('-') ? -1 : 1;
    return {chainage: whole * 1000 + sign * Number.parseInt(m[2], 10)};
  }
  m = /^(?:km\s*)?(-?\d+(?:[.,]\d+)?)\s*(?:km)?$/i.exec(t);
  if (m) {
    return {chainage: Math.round(Number.parseFloat(m[1].replace(',', '.')) * 1000)};
  }
  return {text: t.toLowerCase()};
}

/// The places a search text names, in order along the line: {position, label}.
function searchPlaces(model, text) {
  const q = parseSearch(text);
  const {start, end} = model.domain;
  if (q.metres !== undefined) {
    return q.metres >= start && q.metres <= end ?
        [{position: q.metres, label: metresText(q.metres) + ' m'}] :
        [];
  }
  if (q.chainage !== undefined) {
    const found = model.chainage.length ?
        positionsOfChainage(model.chainage, q.chainage, start, end) :
        [q.chainage].filter((p) => p >= start && p <= end);
    return found.map((p) => ({position: p, label: 'km ' + (q.chainage / 1000).toFixed(3)}));
  }
  if (!q.text) {
    return [];
  }
  const places = [];
  for (const s of model.stations) {
    const name = s.name.toLowerCase();
    if (name.includes(q.text)) {
      places.push({
        position: s.position,
        span: [s.start, s.end],
        label: 'station ' + s.name,
        exact: name === q.text,
      });
    }
  }
  for (const b of model.boards) {
    const boardText = b.text.toLowerCase();
    if (boardText.includes(q.text)) {
      places.push({position: b.position, label: 'board ' + b.text, exact: boardText === q.text});
    }
  }
  // A name given whole comes first ("ANCONA" before "ANCONA TORRETTE"), then the rest in order.
  return places.filter((p) => p.exact).concat(places.filter((p) => !p.exact));
}
