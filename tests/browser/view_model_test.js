// The page's reading of its model without a browser: kilometres from the chainage spans the
// model gives, the way back from a kilometre to positions, what a search text asks for (with
// letter case, accents and typographic quotes folded), the address, and the plan's path in
// levels of detail.
//   node view_model_test.js view_model.js view_search.js view_path.js view_place.js
'use strict';
const assert = require('assert');
const fs = require('fs');
const vm = require('vm');

const page = vm.createContext({URLSearchParams});
for (const file of process.argv.slice(2)) {
  vm.runInContext(fs.readFileSync(file, 'utf8'), page);
}
const run = (code) => vm.runInContext(code, page);

let failures = 0;
function check(name, actual, expected) {
  try {
    assert.deepStrictEqual(actual, expected);
  } catch (error) {
    failures++;
    console.error(`FAIL ${name}: got ${JSON.stringify(actual)}, want ${JSON.stringify(expected)}`);
  }
}

// Spans as the model gives them: position + offset from from_m up to to_m.
const program = [{from_m: 0, to_m: null, offset_m: 111000}];
const stepped = [
  {from_m: 0, to_m: 5000, offset_m: 100000},
  {from_m: 5000, to_m: 12000, offset_m: 15000},
  {from_m: 12000, to_m: null, offset_m: 38000},
];

for (const [name, spans, position, km] of [
         ['program, start', program, 0, '111.000'],
         ['program, the slowdown', program, 213950, '324.950'],
         ['program, before its entry', program, -500, ''],
         ['stepped, first span', stepped, 4999, '104.999'],
         ['stepped, second span from its start on', stepped, 5000, '20.000'],
         ['stepped, within the second', stepped, 11999, '26.999'],
         ['stepped, third', stepped, 12050, '50.050'],
         ['no spans: metres only', [], 1234, ''],
         ['negative chainage', [{from_m: 0, to_m: null, offset_m: -2000}], 500, '-1.500'],
]) {
  check(name, run('kmText')(spans, position), km);
}

const positions = (c) => Array.from(run('positionsOfChainage')(stepped, c, -1e9, 1e9));
check('a km two spans read', positions(104000), [4000, 66000]);
check('a km one span reads', positions(20500), [5500]);
check('a km no span reaches', positions(30000), []);

// Every form the page prints, and the readings offered for each (metres first where the page
// prints metres that way).
for (const [text, want] of [
         ['213950 m', {readings: [{metres: 213950}]}],
         ['213,950 m', {readings: [{metres: 213950}]}],
         ['213,950', {readings: [{metres: 213950}, {chainage: 213950}]}],
         ['213950', {readings: [{metres: 213950}, {chainage: 213950000}]}],
         ['1,213,950', {readings: [{metres: 1213950}]}],
         ['324.950', {readings: [{chainage: 324950}]}],
         ['324,95', {readings: [{chainage: 324950}]}],
         ['km 324.95', {readings: [{chainage: 324950}]}],
         ['KM 324,950', {readings: [{chainage: 324950}]}],
         ['212+300', {readings: [{chainage: 212300}]}],
         ['-1+500', {readings: [{chainage: -1500}]}],
         ['  Ancona ', {text: 'ancona'}],
         ['(Km 208+500)', {text: '(km 208+500)'}],
         ['Porto d\u2019Ascoli', {text: 'porto d\'ascoli'}],
         ['Citt\u00e0  \u201cAlta\u201d', {text: 'citta "alta"'}],
]) {
  check(`search "${text}"`, JSON.parse(JSON.stringify(run('parseSearch')(text))), want);
}

// A plan of two levels: a straight piece 0..100 and, after a gap, a bend 200..300.
const path = new (run('PlanPath'))({
  last_metre: 300,
  levels: [
    // Centimetres, each vertex from the one before; and the same in metres as they are.
    {
      tolerance_m: 0.05,
      pieces: [
        {delta_cm: [0, 0, 0, 100, 0, 10000]},
        {delta_cm: [200, 0, 20000, 50, 1000, 5000, 50, 2000, 4000]},
      ],
    },
    {tolerance_m: 5, pieces: [{points: [0, 0, 0, 100, 0, 100]}, {points: [200, 0, 200, 300, 30, 290]}]},
  ],
});
check('point inside a piece', Array.from(path.pointAt(40)), [0, 40]);
check('point between vertices', Array.from(path.pointAt(275)), [20, 270]);
check('point in the gap', path.pointAt(150), null);
check('the finest level for a fine pixel', path.level(0.01).tolerance, 0.05);
check('the coarser level for a coarse pixel', path.level(10).tolerance, 5);
const seen = [];
path.each(path.level(0.01), 50, 220, (x, y, m, first) => seen.push([m, first]));
check('vertices that draw 50 to 220', seen, [[0, true], [100, false], [200, true], [250, false]]);
check('extent of 0 to 300', JSON.parse(JSON.stringify(path.extent(0, 300))),
      {minX: 0, maxX: 30, minY: 0, maxY: 290});

// The place in the address.
check('address with a place', JSON.parse(JSON.stringify(run('readAddress')('#m=213950&span=3000&cell=4280'))),
      {m: 213950, span: 3000, cell: 4280});
check('address without a cell', JSON.parse(JSON.stringify(run('readAddress')('#m=5&span=x'))),
      {m: 5, span: null, cell: null});
check('address without a place', run('readAddress')('#km=324.950'), null);
check('address of a view', run('addressOf')({start: 212450, end: 215450}, {cell: 4280}),
      '#m=213950&span=3000&cell=4280');

if (failures > 0) {
  console.error(`${failures} failed`);
  process.exit(1);
}
console.log('view_model.js: all cases pass');
