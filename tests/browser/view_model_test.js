// The page's reading of the model without a browser: kilometres from the progressive entries,
// the way back from a kilometre to positions, and what a search text asks for.
//   node view_model_test.js path/to/view_model.js
'use strict';
const assert = require('assert');
const fs = require('fs');
const vm = require('vm');

const page = vm.createContext({});
vm.runInContext(fs.readFileSync(process.argv[2], 'utf8'), page);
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

// Slots 81 to 83 as the scenario table holds them; all-zero entries are no entries.
const slots = (entries) => {
  const out = [];
  entries.forEach(([s, c], i) => {
    out[81 + i] = {num_1: s, num_2: c};
  });
  return out;
};
const program = slots([[0, 111000], [0, 0], [0, 0]]);
const stepped = slots([[5000, 20000], [0, 100000], [12000, 50000]]);  // not in order

for (const [name, table, position, km] of [
         ['program, start', program, 0, '111.000'],
         ['program, the slowdown', program, 213950, '324.950'],
         ['program, before its entry', program, -500, ''],
         ['stepped, first entry', stepped, 4999, '104.999'],
         ['stepped, second entry from its s on', stepped, 5000, '20.000'],
         ['stepped, within the second', stepped, 11999, '26.999'],
         ['stepped, third', stepped, 12050, '50.050'],
         ['no entries: metres only', slots([[0, 0], [0, 0], [0, 0]]), 1234, ''],
         ['before the first entry', slots([[1000, 5000], [0, 0], [0, 0]]), 500, ''],
]) {
  page.entries = run('readChainage')(table);
  check(name, run('kmText')(page.entries, position), km);
}

page.entries = run('readChainage')(stepped);
const positions = (c) => Array.from(run('positionsOfChainage')(page.entries, c, -1e9, 1e9));
check('a km two entries read', positions(104000), [4000, 66000]);
check('a km one entry reads', positions(20500), [5500]);
check('a km no entry reaches', positions(30000), []);
check('a km the third entry reads', positions(50000), [12000]);

// Plan elements as the profile file holds them, [tag, value], and the plainer forms.
for (const [element, want] of [
         [[0, null], NaN], [[2, 1], 1], [[5, 12.5], 12.5], [[5, 'inf'], Infinity],
         [[5, 'nan'], NaN], [null, NaN], [3.25, 3.25]]) {
  check(`plan element ${JSON.stringify(element)}`, run('elementNumber')(element), want);
}

for (const [text, want] of [
         ['213950 m', {metres: 213950}],
         ['324.950', {chainage: 324950}],
         ['324,950', {chainage: 324950}],
         ['km 324.95', {chainage: 324950}],
         ['212+300', {chainage: 212300}],
         ['  Ancona ', {text: 'ancona'}],
         ['(Km 208+500)', {text: '(km 208+500)'}],
]) {
  check(`search "${text}"`, JSON.parse(JSON.stringify(run('parseSearch')(text))), want);
}

if (failures > 0) {
  console.error(`${failures} failed`);
  process.exit(1);
}
console.log('view_model.js: all cases pass');
