'use strict';
// The page's wiring: reads the model, keeps what is in view (and in the address), and answers
// the wheel, the pointer, the keys, the search box, the legend, the drawer, the splitter, the
// export buttons, printing and the help.

const MIN_SPAN_M = 150;  // three cells across the chart at the closest zoom
const LIST_MAX = 500;    // entries of a list on the side
const PLACE_DELAY_MS = 300;

class Viewer {
  constructor(model) {
    this.model = model;
    this.state = {
      view: {start: model.domain.start, end: model.domain.end},
      cursor: null,
      selected: null,
      layers: Object.fromEntries(LAYERS.map((l) => [l.id, true])),
    };
    this.chart = new Chart(element('chart'), model);
    this.plan = new Plan(element('plan'), model);
    this.pending = false;
    this.search = {text: '', places: [], index: -1};
    this.planHeight = null;  // CSS pixels; null: a share of the room
    this.placeTimer = null;
    this.applying = false;
  }

  start() {
    const m = this.model;
    const title = [m.name, m.code].filter(Boolean).join(' · ') || 'Scenario';
    element('title').textContent = title;
    document.title = title + ' · scenario view';
    this.fillLegend();
    this.fillLists();
    this.listen();
    this.layout();
    this.chart.resize();
    this.plan.resize();
    const place = readAddress(location.hash);
    if (place)
      this.applyPlace(place);
    else if (m.at)
      this.goTo(m.at.metre, 3000);
    history.replaceState(null, '', addressOf(this.state.view, this.state.selected));
  }

  /// The first drawing, the plan and the chart each in a task of its own.
  async firstDraw() {
    this.pending = true;  // no frame draws in between
    this.plan.draw(this.state);
    await nextTask();
    this.pending = false;
    this.chart.draw(this.state);
    this.showRange();
  }

  /// Shares the room between the plan and the chart, then fits both canvases.
  layout() {
    // The drawer opens below the bar, whose height depends on how its parts wrap.
    document.documentElement.style.setProperty('--bar-height', element('bar').offsetHeight + 'px');
    const views = element('views');
    const box = element('plan-box');
    const room = views.clientHeight - element('range').offsetHeight -
        element('splitter').offsetHeight - 24;
    const wanted = this.planHeight === null ? room * 0.38 : this.planHeight;
    box.style.height =
        Math.round(Math.max(110, Math.min(wanted, room - CHART_LEAST_HEIGHT))) + 'px';
    element('chart-box').style.minHeight = CHART_LEAST_HEIGHT + 'px';
  }

  resize() {
    this.layout();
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
    this.showRange();
  }

  /// The line under the plan: what is in view, in metres and kilometres.
  showRange() {
    const v = this.state.view;
    const c = this.model.chainage;
    // Before the first progressive entry there is no kilometre: the range reads from there.
    const from = c.length ? Math.max(v.start, c[0].from_m) : v.start;
    let km = '';
    if (c.length && from < v.end) {
      km = ` (km ${kmText(c, from)}` + (from > v.start ? ` from ${metresText(from)} m` : '') +
          ` to ${kmText(c, v.end)})`;
    }
    const cellPx = (this.chart.xOf(CELL_M, v) - this.chart.xOf(0, v)).toFixed(1);
    element('range').textContent =
        `Showing ${metresText(v.start)} to ${metresText(v.end)} m${km}, ` +
        `${metresText(v.end - v.start)} m across; a 50 m cell is ${cellPx} px wide`;
  }

  /// Shows [start, end], kept within the line and no narrower than a few cells; `push` makes
  /// the move a step of the browser's history (else the address follows it quietly).
  setView(start, end, push) {
    const d = this.model.domain;
    const span = Math.min(Math.max(end - start, MIN_SPAN_M), d.end - d.start);
    const s = Math.min(Math.max(start, d.start), d.end - span);
    this.state.view = {start: s, end: s + span};
    // A cell pointed at (not kept) that the view left is no longer shown.
    const c = this.state.cursor;
    if (!this.state.selected && c !== null && (c < s || c > s + span)) {
      this.state.cursor = null;
      showCell(this.model, null, false);
    }
    this.keepPlace(push);
    this.redraw();
  }

  /// Writes the place into the address: at once for a step of history, else after a pause.
  keepPlace(push) {
    if (this.applying)
      return;
    clearTimeout(this.placeTimer);
    if (push)
      this.writePlace(true);
    else
      this.placeTimer = setTimeout(() => this.writePlace(false), PLACE_DELAY_MS);
  }

  /// Writes the place into the address now, as a step of history or in place of the last one.
  writePlace(push) {
    clearTimeout(this.placeTimer);
    const address = addressOf(this.state.view, this.state.selected);
    if (address === location.hash)
      return;
    if (push)
      history.pushState(null, '', address);
    else
      history.replaceState(null, '', address);
  }

  /// Goes to a place the address names.
  applyPlace(place) {
    this.applying = true;
    const span = place.span || Math.min(this.state.view.end - this.state.view.start, 4000);
    this.setView(place.m - span / 2, place.m + span / 2);
    if (place.cell !== null && place.cell >= 0 && place.cell < this.model.cellCount) {
      const item = this.model.itemOfCell.get(place.cell);
      this.select({cell: place.cell, item, metre: item ? item.position_m : place.cell * CELL_M});
    } else {
      this.select(null);
    }
    this.applying = false;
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

  /// Centres the view on `position`, showing `span` metres (or the current span up to 4 km),
  /// and points at what lies there: the item placed from that position, else its cell.
  goTo(position, span, cell) {
    const width = span || Math.min(this.state.view.end - this.state.view.start, 4000);
    this.state.selected = null;  // let go before the step of history is written
    this.setView(position - width / 2, position + width / 2, true);
    const item = cell !== undefined ? this.model.itemOfCell.get(cell) :
                                      itemAtMetre(this.model, Math.round(position));
    this.point({cell: item ? item.cell : Math.floor(position / CELL_M), item, metre: position});
  }

  /// Marks a metre in both views and shows its cell, unless a cell is kept.
  point(hit) {
    if (this.state.selected)
      return;
    this.state.cursor = hit ? hit.metre : null;
    if (hit)
      showCell(this.model, hit, false);
    this.redraw();
  }

  /// Keeps a cell (or lets it go, with null): shown until released, and in the address.
  select(hit) {
    this.state.selected = hit;
    if (hit) {
      this.state.cursor = hit.metre;
      showCell(this.model, hit, true);
    }
    this.keepPlace(true);
    this.redraw();
  }

  togglePin(hit) {
    if (this.state.selected) {
      this.select(null);
      this.point(hit);
    } else {
      this.select(hit);
    }
  }

  listen() {
    window.addEventListener('resize', () => this.resize());
    window.addEventListener('popstate', () => {
      const place = readAddress(location.hash);
      if (place)
        this.applyPlace(place);
    });
    matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => {
      readColours();
      this.fillLegend();
      this.redraw();
    });
    window.addEventListener('beforeprint', () => this.print(true));
    window.addEventListener('afterprint', () => this.print(false));
    this.listenChart();
    this.listenPlan();
    this.listenSplitter();
    document.addEventListener('keydown', (e) => this.key(e));
    element('zoom-in').addEventListener('click', () => this.zoom(1 / 2));
    element('zoom-out').addEventListener('click', () => this.zoom(2));
    element('whole').addEventListener('click', () => this.setView(-Infinity, Infinity, true));
    element('export-svg').addEventListener('click', () => exportSvg(this));
    element('export-png').addEventListener('click', () => exportPng(this));
    element('drawer-button').addEventListener('click', () => toggleDrawer());
    element('help-button').addEventListener('click', () => toggleHelp());
    element('help-close').addEventListener('click', () => toggleHelp(false));
    element('search-form').addEventListener('submit', (e) => {
      e.preventDefault();
      this.find(element('search').value, false);
    });
    element('search').addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && e.shiftKey) {
        e.preventDefault();
        this.find(element('search').value, true);
      }
    });
  }

  /// The wheel zooms around the pointer (a sideways wheel pans); dragging pans.
  wheel(e, metre) {
    e.preventDefault();
    // Some browsers count the wheel in lines (deltaMode 1) rather than in pixels.
    const unit = e.deltaMode === 1 ? 33 : 1;
    if (Math.abs(e.deltaX) > Math.abs(e.deltaY)) {
      const v = this.state.view;
      this.pan(((e.deltaX * unit) / this.chart.plotWidth()) * (v.end - v.start));
    } else {
      this.zoom(Math.pow(1.0015, e.deltaY * unit), metre);
    }
  }

  listenChart() {
    const chart = element('chart');
    chart.addEventListener('wheel', (e) => {
      this.wheel(e, this.chart.metreAt(e.offsetX, this.state.view));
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
          const mpp = (drag.end - drag.start) / this.chart.plotWidth();
          this.setView(drag.start - dx * mpp, drag.end - dx * mpp);
          return;
        }
      }
      this.point(this.chart.hit(e.offsetX, e.offsetY, this.state));
    });
    chart.addEventListener('pointerup', (e) => {
      chart.classList.remove('dragging');
      if (drag && !drag.moved)
        this.togglePin(this.chart.hit(e.offsetX, e.offsetY, this.state));
      drag = null;
    });
    chart.addEventListener('pointerleave', () => {
      if (!this.state.selected) {
        this.state.cursor = null;
        this.redraw();
      }
    });
  }

  /// The plan: the wheel zooms, a drag slides the view along the track, a click keeps the cell
  /// under it; in the inset, a click or a drag moves the view there.
  listenPlan() {
    const plan = element('plan');
    const hitAt = (m) => {
      const item = itemAtMetre(this.model, m);
      return {cell: item ? item.cell : Math.floor(m / CELL_M), item, metre: m};
    };
    plan.addEventListener('wheel', (e) => {
      const m = this.plan.metreNear(e.offsetX, e.offsetY, this.state.view, Infinity);
      this.wheel(e, m === null ? undefined : m);
    }, {passive: false});
    let drag = null;
    const navigate = (e) => {
      const m = this.plan.insetMetre(e.offsetX, e.offsetY);
      if (m !== null) {
        const v = this.state.view;
        const span = v.end - v.start;
        this.setView(m - span / 2, m + span / 2);
      }
    };
    plan.addEventListener('pointerdown', (e) => {
      plan.setPointerCapture(e.pointerId);
      drag = {x: e.offsetX, y: e.offsetY, moved: false, inset: this.plan.inInset(e.offsetX, e.offsetY)};
      if (drag.inset)
        navigate(e);
    });
    plan.addEventListener('pointermove', (e) => {
      if (drag && e.buttons) {
        if (drag.inset) {
          navigate(e);
          return;
        }
        const dx = e.offsetX - drag.x;
        const dy = e.offsetY - drag.y;
        if (drag.moved || Math.hypot(dx, dy) > 3) {
          drag.moved = true;
          plan.classList.add('dragging');
          this.pan(this.plan.dragMetres(this.state.view, dx, dy));
          drag.x = e.offsetX;
          drag.y = e.offsetY;
          return;
        }
      }
      plan.classList.toggle('over-inset', this.plan.inInset(e.offsetX, e.offsetY));
      const m = this.plan.metreNear(e.offsetX, e.offsetY, this.state.view, 40);
      if (m !== null)
        this.point(hitAt(m));
    });
    plan.addEventListener('pointerup', (e) => {
      plan.classList.remove('dragging');
      if (drag && !drag.moved && !drag.inset) {
        const m = this.plan.metreNear(e.offsetX, e.offsetY, this.state.view, 40);
        if (m !== null)
          this.togglePin(hitAt(m));
      }
      if (drag && drag.inset)
        this.keepPlace(true);
      drag = null;
    });
  }

  /// The bar between the plan and the chart: drag it (or use the arrow keys on it) to give the
  /// plan more or less of the height.
  listenSplitter() {
    const splitter = element('splitter');
    let from = null;
    splitter.addEventListener('pointerdown', (e) => {
      splitter.setPointerCapture(e.pointerId);
      from = {y: e.clientY, height: element('plan-box').offsetHeight};
    });
    splitter.addEventListener('pointermove', (e) => {
      if (from && e.buttons) {
        this.planHeight = from.height + e.clientY - from.y;
        this.resize();
      }
    });
    splitter.addEventListener('pointerup', () => {
      from = null;
    });
    splitter.addEventListener('keydown', (e) => {
      const step = {ArrowUp: -20, ArrowDown: 20}[e.key];
      if (step) {
        e.preventDefault();
        e.stopPropagation();
        this.planHeight = element('plan-box').offsetHeight + step;
        this.resize();
      }
    });
  }

  /// Keys work whatever was clicked last, except while typing in a text field.
  key(e) {
    const t = e.target;
    const typing = t instanceof HTMLTextAreaElement ||
        (t instanceof HTMLInputElement && !['checkbox', 'radio', 'button'].includes(t.type));
    if (typing) {
      if (e.key === 'Escape')
        t.blur();
      return;
    }
    if (e.ctrlKey || e.metaKey || e.altKey)
      return;
    const v = this.state.view;
    const step = (v.end - v.start) * 0.2;
    const actions = {
      '+': () => this.zoom(1 / 1.5),
      '=': () => this.zoom(1 / 1.5),
      '-': () => this.zoom(1.5),
      ArrowLeft: () => this.pan(-step),
      ArrowRight: () => this.pan(step),
      Home: () => this.setView(-Infinity, Infinity, true),
      ']': () => this.nextItem(1),
      '[': () => this.nextItem(-1),
      '/': () => element('search').focus(),
      '?': () => toggleHelp(),
      Escape: () => {
        toggleHelp(false);
        toggleDrawer(false);
      },
    };
    const action = actions[e.key];
    if (action) {
      e.preventDefault();
      action();
    }
  }

  /// Goes to the next (or previous) item of the kind kept or pointed at, or of any kind.
  nextItem(direction) {
    const s = this.state;
    const m = s.selected ? s.selected.metre : s.cursor;
    const current = s.selected ? this.model.itemOfCell.get(s.selected.cell) :
        m !== null             ? itemAtMetre(this.model, Math.round(m)) :
                                 null;
    const list = current ? itemsOf(this.model, current.kind) : this.model.items;
    const at = m !== null ? m : (s.view.start + s.view.end) / 2;
    const i = direction > 0 ? lowerBound(list, at + 1, (it) => it.position_m) :
                              lowerBound(list, at, (it) => it.position_m) - 1;
    if (i >= 0 && i < list.length)
      this.goTo(list[i].position_m, undefined, list[i].cell);
  }

  /// Goes to the next (or previous) match of the search text.
  find(text, backwards) {
    const message = element('search-message');
    if (text !== this.search.text) {
      const found = searchPlaces(this.model, text);
      this.search = {text, places: found.places, why: found.why, index: -1};
    }
    const places = this.search.places;
    if (!places.length) {
      message.textContent =
          this.search.why || (text.trim() ? `nothing found for “${text.trim()}”` : '');
      return;
    }
    const n = places.length;
    this.search.index = (this.search.index + (backwards ? n - 1 : 1) + n) % n;
    const place = places[this.search.index];
    const span = place.span ? Math.max(1500, (place.span[1] - place.span[0]) * 3) : 1500;
    this.goTo(place.position, span, place.cell);
    message.textContent = n > 1 ? `${place.label} (${this.search.index + 1} of ${n}; ` +
            'Enter: next, Shift+Enter: previous)' :
                                  place.label;
  }

  fillLegend() {
    const list = element('legend');
    list.replaceChildren();
    for (const layer of LAYERS) {
      const present = layer.present(this.model);
      // A layer of another build's changes is listed only on a page made with one.
      if (layer.onlyWhenPresent && !present)
        continue;
      const box = make('input', {type: 'checkbox'});
      box.checked = this.state.layers[layer.id];
      box.addEventListener('change', () => {
        this.state.layers[layer.id] = box.checked;
        this.redraw();
      });
      const swatch = make('canvas', {width: 56, height: 32});
      const ctx = swatch.getContext('2d');
      ctx.scale(2, 2);
      SYMBOL[layer.symbol](ctx, 14, 8, 6, layer.colour());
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
      const button = make('button', {type: 'button'}, make('span', {className: 'km'}, at(s.position_m)),
                          make('span', {className: 'name'}, shortText(s.name)),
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
      const button = make('button', {type: 'button'}, make('span', {className: 'km'}, at(b.position)),
                          make('span', {className: 'name'}, shortText(b.text)));
      button.addEventListener('click', () => this.goTo(b.position, 1500, b.cell));
      element('boards').append(make('li', {}, button));
      if (!named.has(b.slot) && named.size < LIST_MAX) {
        named.add(b.slot);
        options.append(make('option', {value: shortText(b.text)}));
      }
    }
    if (m.boards.length > LIST_MAX) {
      element('boards').append(make('li', {className: 'hint'},
                                    `… and ${m.boards.length - LIST_MAX} more, which the search finds`));
    }
  }

  /// Draws the canvases at the size of a printed page (and back at the screen's after).
  print(printing) {
    document.body.classList.toggle('printing', printing);
    if (printing) {
      this.chart.resize();
      this.plan.resize();
      this.drawNow();
    } else {
      this.resize();
    }
  }
}

function toggleHelp(show) {
  const help = element('help');
  const open = show === undefined ? help.hidden : show;
  help.hidden = !open;
  element('help-button').setAttribute('aria-expanded', String(open));
}

/// The side panel as a drawer on a narrow screen.
function toggleDrawer(show) {
  const open = show === undefined ? !document.body.classList.contains('drawer-open') : show;
  document.body.classList.toggle('drawer-open', open);
  element('drawer-button').setAttribute('aria-expanded', String(open));
}

/// The next task: reading and drawing are cut into tasks, so that the page answers in between.
function nextTask() { return new Promise((resolve) => setTimeout(resolve, 0)); }

async function startViewer() {
  const begun = performance.now();
  try {
    readColours();
    const doc = JSON.parse(element('model').textContent);
    await nextTask();
    const model = readModel(doc);
    const parsed = performance.now();
    await nextTask();
    const viewer = new Viewer(model);
    viewer.start();
    await nextTask();
    await viewer.firstDraw();
    window.scenarioView = viewer;
    const drawn = performance.now();
    window.viewTiming = {
      readMs: parsed - begun,
      firstDrawMs: drawn - parsed,
      readyMs: drawn,
    };
    for (const button of document.querySelectorAll('#bar button'))
      button.disabled = false;
    document.body.classList.remove('loading');
    document.documentElement.dataset.ready = 'true';
  } catch (error) {
    const box = element('error');
    box.hidden = false;
    box.textContent = 'The page could not show this scenario: ' + error.message;
    element('loading').hidden = true;
    document.documentElement.dataset.ready = 'failed';
    throw error;
  }
}

// The word "Reading the scenario…" is painted first; the model is read in the tasks after it. A
// page of `watch` whose first build failed has no model: it shows the findings only.
if (element('model'))
  requestAnimationFrame(() => setTimeout(startViewer, 0));
