'use strict';
// The readout of a cell: its index, metres and kilometre, its item decoded as `dump` decodes it
// and read as an author reads it (a signal as the record that builds its cell, with what the
// format makes of it), the station, slowdown and curve it belongs to, what its approach code
// announces, and every member the grid file holds for it.

function element(id) { return document.getElementById(id); }

function make(tag, attrs, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) {
    if (k === 'className')
      e.className = v;
    else
      e.setAttribute(k, v);
  }
  for (const c of children)
    e.append(c);
  return e;
}

function signed(v) { return (v > 0 ? '+' : '') + v; }

function fieldTable(rows) {
  const table = make('table');
  for (const [k, v] of rows)
    table.append(make('tr', {}, make('th', {}, k), make('td', {}, v)));
  return table;
}

function cellList(cells) { return cells.length ? cells.join(', ') : 'none'; }

/// The members the grid file holds for a cell: kind, values and opening delay from the model's
/// cells, the stretch values from its runs, the approach code from its approach cells.
function cellMembers(model, index) {
  const raw = model.rawCells.get(index) || [index, 0, 0, 0, 0, 0, 0];
  const stored = (name) => {
    const run = model.stretches[name] ? runAt(model.stretches[name].runs, index) : null;
    return run ? run.stored : 0;
  };
  const approach = model.approachOfCell.get(index);
  return {
    kind: raw[1],
    value_a: raw[2],
    value_b: raw[3],
    value_c: raw[4],
    value_d: raw[5],
    open_delay: raw[6],
    approach: approach ? approach.code : 0,
    terrain: stored('terrain'),
    speed_limit: stored('speed_limit'),
    gradient: stored('gradient'),
    adhesion: stored('adhesion'),
  };
}

/// What a stored stretch value means, from the runs (in the model's units).
function memberMeaning(model, index, name) {
  const s = model.stretches[name];
  const run = s ? runAt(s.runs, index) : null;
  if (!run) {
    return name !== 'terrain' && index >= model.line.valued_cells ?
        'none: the last three cells hold no stretch values' :
        '';
  }
  if (name === 'terrain')
    return run.value ? `mountain type ${run.value}` : '';
  if (!s.unit)
    return '';
  return `${name === 'gradient' ? signed(run.value) : run.value} ${s.unit}`;
}

/// What an approach cell announces, as the model names it.
function approachText(model, a) {
  if (a.announces === 'station') {
    const s = model.stations.find((st) => st.slot === a.slot);
    return `${a.cells_before * CELL_M} m (${a.cells_before} cell${a.cells_before > 1 ? 's' : ''})` +
        ` before the marker of station “${s ? shortText(s.name) : 'slot ' + a.slot}”`;
  }
  if (a.announces === 'signal') {
    const s = model.signalOfCell.get(a.target_cell);
    return `${a.cells_before * CELL_M} m before signal ${s ? s.number : ''} at ` +
        `${metresText((a.target_cell - 1) * CELL_M)} m`;
  }
  return 'announces nothing the grid still holds';
}

/// "213,950 m, km 324.950"
function placeText(model, m) {
  const km = kmText(model.chainage, m);
  return `${metresText(m)} m` + (km ? `, km ${km}` : '');
}

/// A signal read as an author reads it.
function signalReadout(model, s) {
  const out = [];
  out.push(make('p', {}, make('span', {className: 'item-name'}, `Signal ${s.number}`),
                ` at ${placeText(model, s.position_m)}, cell ${s.cell}`));
  out.push(make('pre', {className: 'record'}, s.record));
  out.push(make('p', {className: 'hint'},
                s.builds ? 'The record that builds this cell (fields split as dump splits them).' :
                           'No record builds exactly these members; this is the nearest reading.'));
  const what = make('ul', {className: 'facts'});
  const delay = s.sx !== 2 ? 'no opening delay (only sx 2 stores one)' :
      s.tempo === 0         ? 'no opening delay (sx is 2, tempo 0)' :
                              `opening delay ${s.tempo} as stored (sx is 2; a tempo of 1 to 100 ` +
              'is stored as 101)';
  what.append(make('li', {}, delay));
  what.append(make('li', {},
                   `approach cells ${cellList(s.approach_cells)}: 100, 200, 300 and 400 m ` +
                       'before it, each with (sx × 3 + dx) × 10 + 1 to 4'));
  what.append(make('li', {},
                   `speed markers where the automatic pass places them for it: ` +
                       `${cellList(s.marker_cells)}`));
  out.push(what);
  return out;
}

/// The slowdown a cell belongs to (as its start, end, board or approach cell).
function slowdownReadout(model, index) {
  for (const s of model.slowdowns) {
    const own = [s.start_cell, s.end_cell, s.warning_cell, ...s.approach_cells];
    if (!own.includes(index))
      continue;
    const what = make('ul', {className: 'facts'});
    what.append(make('li', {},
                     `${s.speed_kmh} km/h from ${placeText(model, s.start_m)} to ` +
                         `${metresText(s.end_m)} m` + (s.has_end ? '' : ' (no end cell of its own)')));
    if (s.warning_cell !== null) {
      what.append(make('li', {},
                       `warning board ${s.warning_speed_kmh} km/h in cell ${s.warning_cell} ` +
                           `(${metresText(s.warning_m)} m); approach cells ` +
                           cellList(s.approach_cells)));
    }
    what.append(make('li', {},
                     `speed markers where the automatic pass places them for it: ` +
                         cellList(s.marker_cells)));
    return [make('p', {}, make('span', {className: 'item-name'}, 'Slowdown')), what];
  }
  return [];
}

/// The cell panel.
function showCell(model, hit, pinned) {
  const panel = element('cell-fields');
  if (!hit) {
    panel.replaceChildren(make('p', {className: 'hint'},
                               'Point at the chart or the plan to read a cell. Click to keep it; ' +
                                   'click again to let it follow the pointer.'));
    return;
  }
  const index = Math.min(Math.max(hit.cell, 0), model.cellCount - 1);
  const from = index * CELL_M;
  const km = kmText(model.chainage, from);
  const out = [];
  const heading = make('h3', {}, `Cell ${index}`);
  if (pinned)
    heading.append(make('span', {className: 'pinned'}, '  (kept: click to release)'));
  out.push(heading);
  out.push(make('p', {},
                `metres ${metresText(from)} to ${metresText(from + CELL_M)}` +
                    (km ? `, km ${km} to ${kmText(model.chainage, from + CELL_M)}` : '')));
  if (hit.metre >= model.line.run_off_from_m) {
    out.push(make('p', {className: 'note'},
                  `in the run-off beyond the line's end (${metresText(model.line.run_off_from_m)}` +
                      ' m): the grid reaches 7000 m further than the line'));
  }
  const changed = (model.changes || []).filter((c) => from + CELL_M > c.from_m && from <= c.to_m);
  for (const change of changed.slice(0, 5)) {
    out.push(make('p', {className: 'note'}, `changed against ${model.compared}: ${change.text}`));
  }
  const item = model.itemOfCell.get(index);
  const signal = model.signalOfCell.get(index);
  if (signal) {
    out.push(...signalReadout(model, signal));
  } else if (item) {
    out.push(make('p', {}, make('span', {className: 'item-name'}, item.item),
                  ` (kind ${item.kind}) at ${placeText(model, item.position_m)}` +
                      (item.text ? `: “${item.text}”` : '')));
  } else {
    out.push(make('p', {className: 'hint'}, 'no item in this cell'));
  }
  out.push(...slowdownReadout(model, index));
  if (item) {
    const rows = Object.entries(item.values || {}).map(([k, v]) => [k, String(v)]);
    if (item.text)
      rows.push(['text', item.text]);
    if (rows.length)
      out.push(fieldTable(rows));
  }
  for (const s of model.stations) {
    if (hit.metre >= s.start_m && hit.metre <= s.end_m) {
      out.push(make('p', {},
                    `within station “${s.name}” (slot ${s.slot}, type ${s.type}), ` +
                        `extent ${metresText(s.start_m)} to ${metresText(s.end_m)} m, ` +
                        `stop at ${metresText(s.position_m)} m, ` +
                        (s.time ? `time ${s.time}` : 'no time')));
    }
  }
  const curve = curveAt(model, Math.round(hit.metre));
  if (curve) {
    out.push(make('p', {},
                  `on a ${curve.text}, from ${metresText(curve.start_m)} to ` +
                      `${metresText(curve.end_m)} m; curvature ${curve.curvature} per metre`));
  }
  const approach = model.approachOfCell.get(index);
  if (approach)
    out.push(make('p', {}, `approach code ${approach.code}: ${approachText(model, approach)}`));
  out.push(make('h3', {}, 'Members in the grid file'));
  const decoded = {
    speed_limit: memberMeaning(model, index, 'speed_limit'),
    gradient: memberMeaning(model, index, 'gradient'),
    adhesion: memberMeaning(model, index, 'adhesion'),
    terrain: memberMeaning(model, index, 'terrain'),
    approach: approach ? approachText(model, approach) : '',
  };
  const rows = Object.entries(cellMembers(model, index))
                   .map(([k, v]) => [k, decoded[k] ? `${v}  (${decoded[k]})` : String(v)]);
  out.push(fieldTable(rows));
  panel.replaceChildren(...out);
}
