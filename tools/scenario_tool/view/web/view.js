'use strict';
// The page's wiring: reads the model, keeps what is in view, and answers the wheel, the
// pointer, the keys, the search box, the legend and the help.

const MIN_SPAN_M = 150;  // three cells across the chart at the closest zoom
const LIST_MAX = 500;    // entries of a list on the side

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

class Viewer {
  constructor(model) {
    this.model = model;
    this.state = {
      view: {start: model.domain.start, end: model.domain.end},
      cursor: null,
      layers: Object.fromEntries(LAYERS.map((l) => [l.id, true])),
    };
    this.pinned = null;
    this.chart = new Chart(element('chart'), model);
    this.plan = new Plan(element('plan'), model);
    this.pending = false;
    this.search = {text: '', places: [], next: 0};
  }

  start() {
    const m = this.model;
    const title = [m.name, m.code].filter(Boolean).join(' · ') || 'Scenario';
    element('title').textContent = title;
    document.title = title + ' · scenario view';
    this.fillLegend();
    this.fillLists();
    this.listen();
    this.resize();
  }

  resize() {
    this.chart.resize();
    this.plan.resize();
    this.drawNow();
  }

  redraw() {
    if (this.pending)
      return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.drawNow();
    });
  }

  drawNow() {
    this.plan.draw(this.state);
    this.chart.draw(this.state);
    const v = this.state.view;
    const c = this.model.chainage;
    // Before the first progressive entry there is no kilometre: the range reads from there.
    const from = c.length ? Math.max(v.start, c[0].from_m) : v.start;
    const km = c.length && from < v.end ? ` (km ${kmText(c, from)} to ${kmText(c, v.end)})` : '';
    const cellPx = (this.chart.xOf(CELL_M, v) - this.chart.xOf(0, v)).toFixed(1);
    element('range').textContent =
        `Showing ${metresText(v.start)} to ${metresText(v.end)} m${km}, ` +
        `${metresText(v.end - v.start)} m across; a 50 m cell is ${cellPx} px wide`;
  }

  /// Shows [start, end], kept within the line and no narrower than a few cells.
  setView(start, end) {
    const d = this.model.domain;
    const span = Math.min(Math.max(end - start, MIN_SPAN_M), d.end - d.start);
    const s = Math.min(Math.max(start, d.start), d.end - span);
    this.state.view = {start: s, end: s + span};
    this.redraw();
  }

  zoom(factor, around) {
    const v = this.state.view;
    const at = around === undefined ? (v.start + v.end) / 2 : around;
    this.setView(at - (at - v.start) * factor, at + (v.end - at) * factor);
  }

  pan(metres) {
    const v = this.state.view;
    this.setView(v.start + metres, v.end + metres);
  }

  /// Centres the view on `position`, showing `span` metres (or the current span when wider).
  goTo(position, span) {
    const width = span || Math.min(this.state.view.end - this.state.view.start, 4000);
    this.setView(position - width / 2, position + width / 2);
    this.pinned = null;
    this.point({cell: Math.floor(position / CELL_M), metre: position}, false);
  }

  /// Marks a metre in both views and shows its cell; a pinned cell stays until released.
  point(hit, pin) {
    if (this.pinned && !pin)
      return;
    this.state.cursor = hit ? hit.metre : null;
    if (pin)
      this.pinned = hit;
    if (hit)
      showCell(this.model, hit, Boolean(this.pinned));
    this.redraw();
  }

  listen() {
    const chart = element('chart');
    const plan = element('plan');
    window.addEventListener('resize', () => this.resize());
    const wheel = (e, metre) => {
      e.preventDefault();
      // Some browsers count the wheel in lines (deltaMode 1) rather than in pixels.
      const unit = e.deltaMode === 1 ? 33 : 1;
      if (Math.abs(e.deltaX) > Math.abs(e.deltaY)) {
        const v = this.state.view;
        this.pan(((e.deltaX * unit) / this.chart.width) * (v.end - v.start));
      } else {
        this.zoom(Math.pow(1.0015, e.deltaY * unit), metre);
      }
    };
    chart.addEventListener('wheel', (e) => {
      wheel(e, this.chart.metreAt(e.offsetX, this.state.view));
    }, {passive: false});
    plan.addEventListener('wheel', (e) => {
      const m = this.plan.metreNear(e.offsetX, e.offsetY, this.state.view, Infinity);
      wheel(e, m === null ? undefined : m);
    }, {passive: false});
    let drag = null;
    chart.addEventListener('pointerdown', (e) => {
      drag = {x: e.offsetX, start: this.state.view.start, end: this.state.view.end, moved: false};
      chart.setPointerCapture(e.pointerId);
    });
    chart.addEventListener('pointermove', (e) => {
      if (drag && e.buttons) {
        const dx = e.offsetX - drag.x;
        if (Math.abs(dx) > 3)
          drag.moved = true;
        if (drag.moved) {
          chart.classList.add('dragging');
          const mpp =
              (drag.end - drag.start) / (this.chart.width - CHART_MARGIN.left - CHART_MARGIN.right);
          this.setView(drag.start - dx * mpp, drag.end - dx * mpp);
          return;
        }
      }
      this.point(this.chart.hit(e.offsetX, e.offsetY, this.state), false);
    });
    chart.addEventListener('pointerup', (e) => {
      chart.classList.remove('dragging');
      if (drag && !drag.moved) {
        const hit = this.chart.hit(e.offsetX, e.offsetY, this.state);
        this.togglePin(hit);
      }
      drag = null;
    });
    chart.addEventListener('pointerleave', () => {
      if (!this.pinned) {
        this.state.cursor = null;
        this.redraw();
      }
    });
    plan.addEventListener('pointermove', (e) => {
      const m = this.plan.metreNear(e.offsetX, e.offsetY, this.state.view, 40);
      if (m !== null)
        this.point({cell: Math.floor(m / CELL_M), metre: m}, false);
    });
    plan.addEventListener('click', (e) => {
      const m = this.plan.metreNear(e.offsetX, e.offsetY, this.state.view, 40);
      if (m !== null)
        this.togglePin({cell: Math.floor(m / CELL_M), metre: m});
    });
    document.addEventListener('keydown', (e) => this.key(e));
    element('zoom-in').addEventListener('click', () => this.zoom(1 / 2));
    element('zoom-out').addEventListener('click', () => this.zoom(2));
    element('whole').addEventListener('click', () => this.setView(-Infinity, Infinity));
    element('help-button').addEventListener('click', () => toggleHelp());
    element('help-close').addEventListener('click', () => toggleHelp(false));
    element('search-form').addEventListener('submit', (e) => {
      e.preventDefault();
      this.find(element('search').value);
    });
  }

  togglePin(hit) {
    if (this.pinned) {
      this.pinned = null;
      this.point(hit, false);
    } else {
      this.point(hit, true);
    }
  }

  key(e) {
    if (e.target instanceof HTMLInputElement) {
      if (e.key === 'Escape')
        e.target.blur();
      return;
    }
    const v = this.state.view;
    const step = (v.end - v.start) * 0.2;
    const actions = {
      '+': () => this.zoom(1 / 1.5),
      '=': () => this.zoom(1 / 1.5),
      '-': () => this.zoom(1.5),
      ArrowLeft: () => this.pan(-step),
      ArrowRight: () => this.pan(step),
      Home: () => this.setView(-Infinity, Infinity),
      '/': () => element('search').focus(),
      '?': () => toggleHelp(),
      Escape: () => toggleHelp(false),
    };
    const action = actions[e.key];
    if (action) {
      e.preventDefault();
      action();
    }
  }

  find(text) {
    const message = element('search-message');
    if (text !== this.search.text) {
      this.search = {text, places: searchPlaces(this.model, text), next: 0};
    }
    const places = this.search.places;
    if (!places.length) {
      message.textContent = text.trim() ? `nothing found for “${text.trim()}”` : '';
      return;
    }
    const place = places[this.search.next % places.length];
    this.search.next++;
    const span = place.span ? Math.max(1500, (place.span[1] - place.span[0]) * 3) : 1500;
    this.goTo(place.position, span);
    message.textContent = places.length > 1 ?
        `${place.label} (${((this.search.next - 1) % places.length) + 1} of ${places.length})` :
        place.label;
  }

  fillLegend() {
    const list = element('legend');
    for (const layer of LAYERS) {
      const present = layer.present(this.model);
      const box = make('input', {type: 'checkbox'});
      box.checked = true;
      box.addEventListener('change', () => {
        this.state.layers[layer.id] = box.checked;
        this.redraw();
      });
      const swatch = make('canvas', {width: 56, height: 32});
      const ctx = swatch.getContext('2d');
      ctx.scale(2, 2);
      SYMBOL[layer.symbol](ctx, 14, 8, 6, layer.colour);
      const text = make('span', present ? {} : {className: 'absent'}, layer.label);
      if (!present)
        text.append(' (none in this scenario)');
      list.append(make('li', {}, make('label', {}, box, swatch, text)));
    }
  }

  fillLists() {
    const m = this.model;
    const options = element('search-list');
    const at = (p) => {
      const km = kmText(m.chainage, p);
      return km ? 'km ' + km : metresText(p) + ' m';
    };
    element('stations-panel').querySelector('summary').textContent =
        `Stations (${m.stations.length})`;
    for (const s of m.stations) {
      const button = make(
          'button', {type: 'button'}, make('span', {className: 'km'}, at(s.position_m)),
          shortText(s.name),
          make('span', {className: 'time'}, s.time || 'no time'));
      button.addEventListener(
          'click', () => this.goTo(s.position_m, Math.max(1500, (s.end_m - s.start_m) * 3)));
      element('stations').append(make('li', {}, button));
      options.append(make('option', {value: shortText(s.name)}));
    }
    element('boards-panel').querySelector('summary').textContent =
        `Location boards (${m.boards.length})`;
    // A grid may hold a board in every cell: the list shows the first ones, the search all.
    const named = new Set();
    for (const b of m.boards.slice(0, LIST_MAX)) {
      const button = make(
          'button', {type: 'button'}, make('span', {className: 'km'}, at(b.position)),
          shortText(b.text));
      button.addEventListener('click', () => this.goTo(b.position, 1500));
      element('boards').append(make('li', {}, button));
      if (!named.has(b.slot) && named.size < LIST_MAX) {
        named.add(b.slot);
        options.append(make('option', {value: shortText(b.text)}));
      }
    }
    if (m.boards.length > LIST_MAX) {
      element('boards').append(make(
          'li', {className: 'hint'},
          `… and ${m.boards.length - LIST_MAX} more, which the search finds`));
    }
  }
}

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
  if (!run || (name === 'terrain' && !run.value))
    return '';
  if (name === 'terrain')
    return `mountain type ${run.value}`;
  return `${name === 'gradient' ? signed(run.value) : run.value} ${s.unit}`;
}

/// What an approach cell announces, as the model names it.
function approachText(model, a) {
  if (a.announces === 'station') {
    const s = model.stations.find((st) => st.slot === a.slot);
    return `${a.cells_before} cell${a.cells_before > 1 ? 's' : ''} before the marker of station ` +
        `“${s ? s.name : 'slot ' + a.slot}”`;
  }
  if (a.announces === 'signal') {
    const s = model.signalOfCell.get(a.target_cell);
    return `${a.cells_before * CELL_M} m before signal ${s ? s.number : ''} at ` +
        `${metresText((a.target_cell - 1) * CELL_M)} m`;
  }
  return 'announces nothing the grid still holds';
}

/// The cell panel: the cell's index, metres and km, its item decoded as dump decodes it, every
/// raw member, and the stretch values it carries.
function showCell(model, hit, pinned) {
  const panel = element('cell-fields');
  const index = Math.min(Math.max(hit.cell, 0), model.cellCount - 1);
  const from = index * CELL_M;
  const km = kmText(model.chainage, from);
  const out = [];
  const heading = make('h3', {}, `Cell ${index}`);
  if (pinned)
    heading.append(make('span', {className: 'pinned'}, '  (kept: click to release)'));
  out.push(heading);
  out.push(make(
      'p', {},
      `metres ${metresText(from)} to ${metresText(from + CELL_M)}` +
          (km ? `, km ${km} to ${kmText(model.chainage, from + CELL_M)}` : '')));
  const item = model.itemOfCell.get(index);
  if (item) {
    const itemKm = kmText(model.chainage, item.position_m);
    out.push(make(
        'p', {}, make('span', {className: 'item-name'}, item.item),
        ` (kind ${item.kind}) at ${metresText(item.position_m)} m` +
            (itemKm ? `, km ${itemKm}` : '') + (item.text ? `: “${item.text}”` : '')));
    const rows = Object.entries(item.values || {}).map(([k, v]) => [k, String(v)]);
    if (item.text)
      rows.push(['text', item.text]);
    if (rows.length)
      out.push(fieldTable(rows));
  } else {
    out.push(make('p', {className: 'hint'}, 'no item in this cell'));
  }
  for (const s of model.stations) {
    if (hit.metre >= s.start_m && hit.metre <= s.end_m) {
      out.push(make(
          'p', {},
          `within station “${s.name}” (slot ${s.slot}, type ${s.type}), ` +
              `extent ${metresText(s.start_m)} to ${metresText(s.end_m)} m, ` +
              `stop at ${metresText(s.position_m)} m, ` + (s.time ? `time ${s.time}` : 'no time')));
    }
  }
  out.push(make('h3', {}, 'Members in the grid file'));
  const approach = model.approachOfCell.get(index);
  const decoded = {
    speed_limit: memberMeaning(model, index, 'speed_limit'),
    gradient: memberMeaning(model, index, 'gradient'),
    terrain: memberMeaning(model, index, 'terrain'),
    approach: approach ? approachText(model, approach) : '',
  };
  const rows = Object.entries(cellMembers(model, index))
                   .map(([k, v]) => [k, decoded[k] ? `${v}  (${decoded[k]})` : String(v)]);
  out.push(fieldTable(rows));
  panel.replaceChildren(...out);
}

function signed(v) { return (v > 0 ? '+' : '') + v; }

function fieldTable(rows) {
  const table = make('table');
  for (const [k, v] of rows)
    table.append(make('tr', {}, make('th', {}, k), make('td', {}, v)));
  return table;
}

function toggleHelp(show) {
  const help = element('help');
  const open = show === undefined ? help.hidden : show;
  help.hidden = !open;
  element('help-button').setAttribute('aria-expanded', String(open));
}

function startViewer() {
  const begun = performance.now();
  try {
    const model = readModel(JSON.parse(element('model').textContent));
    const parsed = performance.now();
    const viewer = new Viewer(model);
    viewer.start();
    window.scenarioView = viewer;
    const drawn = performance.now();
    window.viewTiming = {
      readMs: parsed - begun,
      firstDrawMs: drawn - parsed,
      readyMs: drawn,
    };
    document.documentElement.dataset.ready = 'true';
  } catch (error) {
    const box = element('error');
    box.hidden = false;
    box.textContent = 'The page could not show this scenario: ' + error.message;
    document.documentElement.dataset.ready = 'failed';
    throw error;
  }
}

startViewer();
