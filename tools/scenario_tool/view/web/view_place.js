'use strict';
// The place in the address: "#m=213950&span=3000&cell=4280" (the metre in the middle of the view,
// the metres across it and the kept cell), kept up to date as the view moves, read on load and
// when the browser goes back or forward.

/// The place an address's fragment names, or null: {m, span, cell}.
function readAddress(hash) {
  const params = new URLSearchParams(String(hash || '').replace(/^#/, ''));
  const number = (name) => {
    const v = params.get(name);
    if (v === null || v.trim() === '')
      return null;
    const n = Number(v);
    return Number.isFinite(n) ? n : null;
  };
  const m = number('m');
  if (m === null)
    return null;
  const span = number('span');
  const cell = number('cell');
  return {
    m,
    span: span !== null && span > 0 ? span : null,
    cell: cell !== null ? Math.round(cell) : null,
  };
}

/// The fragment for a view and a kept cell.
function addressOf(view, selected) {
  const m = Math.round((view.start + view.end) / 2);
  const span = Math.round(view.end - view.start);
  return `#m=${m}&span=${span}` + (selected ? `&cell=${selected.cell}` : '');
}
