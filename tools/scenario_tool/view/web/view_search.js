'use strict';
// The search box: what a text asks for and the places it finds, in order along the line. It
// takes every form the page itself prints (213,950 m; 213950; km 324.950; 324+950), signal
// numbers and records, station names, board texts, the slowdown, markers and curves, and any
// item kind by its name; letter case, accents and typographic quotes are folded away.

/// A text for comparing: lower case, without accents, straight quotes, single blanks.
function fold(text) {
  return text.normalize('NFD')
      .replace(/[\u0300-\u036f]/g, '')
      .replace(/[\u2018\u2019\u201a\u201b\u2032]/g, '\'')
      .replace(/[\u201c\u201d\u201e\u201f\u2033]/g, '"')
      .toLowerCase()
      .replace(/\s+/g, ' ')
      .trim();
}

/// The readings of a number text, in the order they are offered: {metres} or {chainage}.
function numberReadings(t) {
  let m = /^(-?(?:\d{1,3}(?:,\d{3})+|\d+))\s*m$/.exec(t);
  if (m)
    return [{metres: Number.parseInt(m[1].replace(/,/g, ''), 10)}];
  const km = /^km\s*/.test(t) || /\s*km$/.test(t);
  const n = t.replace(/^km\s*/, '').replace(/\s*km$/, '');
  m = /^(-?)(\d+)\s*\+\s*(\d{1,3})$/.exec(n);
  if (m) {
    const sign = m[1] ? -1 : 1;
    return [{chainage: sign * (Number.parseInt(m[2], 10) * 1000 + Number.parseInt(m[3], 10))}];
  }
  const asKm = (text) => ({chainage: Math.round(Number.parseFloat(text.replace(',', '.')) * 1000)});
  if (/^-?\d+\.\d+$/.test(n) || /^-?\d+,\d{1,2}$/.test(n) || (km && /^-?\d+(,\d+)?$/.test(n)))
    return [asKm(n)];
  // "213,950" and "213950" are what the page prints for metres; either may be a kilometre too.
  if (/^-?\d{1,3}(,\d{3})+$/.test(n)) {
    const readings = [{metres: Number.parseInt(n.replace(/,/g, ''), 10)}];
    return /^-?\d{1,3},\d{3}$/.test(n) ? readings.concat([asKm(n)]) : readings;
  }
  if (/^-?\d+$/.test(n))
    return [{metres: Number.parseInt(n, 10)}, {chainage: Number.parseInt(n, 10) * 1000}];
  return null;
}

/// What a search text asks for: {readings} of a number, or {text} folded.
function parseSearch(text) {
  const t = fold(text);
  const readings = numberReadings(t);
  return readings ? {readings} : {text: t};
}

/// The line's extent in words, for a place that is not on it.
function lineRange(model) {
  const end = model.line.length_m;
  const a = kmText(model.chainage, 0);
  const b = kmText(model.chainage, end);
  return a && b ? `km ${a} to ${b}` : `0 to ${metresText(end)} m`;
}

/// Places a group of a kind asks for: "signal", "slowdown", "marker", ...
function kindPlaces(model, q) {
  const item = (i, label) => ({position: i.position_m, cell: i.cell, label});
  const signal = (s) => ({
    position: s.position_m,
    cell: s.cell,
    label: `signal ${s.number}: ${s.record}`,
  });
  const groups = {
    signal: () => model.signals.map(signal),
    slowdown: () => model.slowdowns.map((s) => ({
                                          position: s.start_m,
                                          cell: s.start_cell,
                                          label: `slowdown ${s.speed_kmh} km/h from ` +
                                              `${metresText(s.start_m)} m`,
                                        })),
    station: () => model.stations.map((s) => ({
                                        position: s.position_m,
                                        span: [s.start_m, s.end_m],
                                        label: 'station ' + s.name,
                                      })),
    curve: () => model.curves.map((c) => ({
                                    position: Math.round((c.start_m + c.end_m) / 2),
                                    span: [c.start_m, c.end_m],
                                    label: c.text,
                                  })),
    marker: () => itemsOf(model, KIND.speedMarker)
                      .concat(itemsOf(model, KIND.plainMarker))
                      .sort((a, b) => a.position_m - b.position_m)
                      .map((i) => item(i, i.item)),
    board: () => itemsOf(model, KIND.locationBoard)
                     .concat(itemsOf(model, KIND.speedBoard))
                     .sort((a, b) => a.position_m - b.position_m)
                     .map((i) => item(i, i.item + (i.text ? ' ' + shortText(i.text) : ''))),
  };
  const names = {
    signal: ['signal', 'signals', 'segnale', 'segnali'],
    slowdown: ['slowdown', 'slowdowns', 'rallentamento', 'rallentamenti'],
    station: ['station', 'stations', 'stazione', 'stazioni'],
    curve: ['curve', 'curves', 'curva'],
    marker: ['marker', 'markers', 'abbattimento', 'abbattimenti'],
    board: ['board', 'boards'],
  };
  for (const [group, words] of Object.entries(names)) {
    if (words.includes(q))
      return groups[group]();
  }
  // Any kind of item by its name: "speed marker", "warning approach cell", ...
  for (const [kind, list] of model.byKind) {
    if (list.length && (fold(list[0].item) === q || fold(list[0].item) + 's' === q))
      return model.byKind.get(kind).map((i) => item(i, i.item));
  }
  let m = /^(?:signal|s)\s*#?\s*(\d+)$/.exec(q);
  if (m) {
    const s = model.signals[Number.parseInt(m[1], 10) - 1];
    return s ? [signal(s)] : [];
  }
  m = /^segnale\s*(-?\d+)\b/.exec(q);
  if (m)
    return model.signals.filter((s) => s.position_m === Number.parseInt(m[1], 10)).map(signal);
  return null;
}

/// The places a search text names, in order of relevance: {position, label, cell?, span?}; with
/// `why` when nothing is found and the text says more than "nothing" can.
function searchPlaces(model, text) {
  const q = parseSearch(text);
  const {start, end} = model.domain;
  if (q.readings) {
    const places = [];
    const missed = [];
    for (const r of q.readings) {
      if (r.metres !== undefined) {
        if (r.metres >= start && r.metres <= end)
          places.push({position: r.metres, label: metresText(r.metres) + ' m'});
        else
          missed.push(`${metresText(r.metres)} m`);
        continue;
      }
      const label = 'km ' + chainageText(r.chainage);
      const found = model.chainage.length ?
          positionsOfChainage(model.chainage, r.chainage, start, end) :
          [r.chainage].filter((p) => p >= start && p <= end);
      if (found.length)
        places.push(...found.map((p) => ({position: p, label})));
      else
        missed.push(label);
    }
    return places.length ? {places} :
                           {places, why: `${missed.join(' or ')} is not on the line ` +
                                `(${lineRange(model)})`};
  }
  if (!q.text)
    return {places: []};
  const group = kindPlaces(model, q.text);
  if (group)
    return {places: group};
  const places = [];
  for (const s of model.stations) {
    const name = fold(s.name);
    if (name.includes(q.text)) {
      places.push({
        position: s.position_m,
        span: [s.start_m, s.end_m],
        label: 'station ' + s.name,
        exact: name === q.text,
      });
    }
  }
  // Each text is looked at once, however many boards name it.
  const matching = new Map();
  for (const [slot, t] of model.texts) {
    const folded = fold(t);
    if (folded.includes(q.text))
      matching.set(slot, folded === q.text);
  }
  for (const b of model.boards) {
    if (matching.has(b.slot)) {
      places.push({
        position: b.position,
        cell: b.cell,
        label: 'board ' + shortText(b.text),
        exact: matching.get(b.slot),
      });
    }
  }
  for (const s of model.signals) {
    if (fold(s.record).startsWith(q.text))
      places.push({position: s.position_m, cell: s.cell, label: `signal ${s.number}: ${s.record}`});
  }
  // A name given whole comes first ("ANCONA" before "ANCONA TORRETTE"), then the rest in order.
  return {places: places.filter((p) => p.exact).concat(places.filter((p) => !p.exact))};
}
