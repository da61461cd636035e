// The page in Chromium (headless, driven by puppeteer-core): entries typed as a user types them,
// the report compared with the native batch scorer's, a bad entry's message and focus, the
// profile's markers against the T scores, Save report's bytes and what a save says when the
// browser refuses downloads, New Case between two patients, the batch scorer on a chosen file
// (split between workers, cancelled, refusing binary files and a record beyond the reader's
// bound, safe cells, the controls of how a file is read against norav-score's options, every
// message naming a control of the page), the 320 px and 1,280 px layouts, an on-screen
// keyboard's comma, print, keyboard reach, and that the page asks the network for nothing.
// Usage: node page_test.mjs <web build folder> <native norav-score> [screenshot.png]

import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { browserMemory, launchBrowser } from './browser.mjs';

import { batchFile } from './batch_file.mjs';
import { inCommandLineWords, wordings } from './wordings.mjs';
import { assertSameCsv, cases, nativeBytes as sharedNativeBytes, csvOf as sharedCsvOf,
         fieldChecked, nativeOutput } from './cases.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const [webDirArg, nativeScorer, screenshotPath] = process.argv.slice(2);
const webDir = resolve(webDirArg);
const keys = ['figure_immediate', 'figure_delayed', 'story_immediate', 'story_delayed',
              'list_learning', 'design_learning', 'speed_info'];
const csvOf = (list) => sharedCsvOf(list, keys);
const native = (csv, format) => nativeOutput(nativeScorer, csv, format);
// The page's own engine under node: what the page shows is held to what it says.
const createNoravEngine = createRequire(import.meta.url)(join(webDir, 'site', 'norav_engine.js'));
const engine = await createNoravEngine({
  wasmBinary: readFileSync(join(webDir, 'site', 'norav_engine.wasm')),
});
const texts = engine.texts();
const emptyFields = ['', '', '', '', '', '', ''];

let browser;
let page;
let downloads;
const requests = [];
const violations = [];

async function waitForDownload(name) {
  for (let i = 0; i < 200; ++i) {
    const files = readdirSync(downloads);
    if (files.includes(name)) return readFileSync(join(downloads, name));
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no download ${name}; have ${readdirSync(downloads)}`);
}

// prepare: a function and its argument, run in the page before any of its scripts.
async function openPage(url, prepare = null) {
  const p = await browser.newPage();
  await p.setViewport({ width: 1000, height: 900 });
  p.on('request', (request) => requests.push(request.url()));
  await p.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation',
                              (e) => { window.__violations = [...(window.__violations ?? []), `${e.violatedDirective} ${e.blockedURI}`]; });
  });
  if (prepare) await p.evaluateOnNewDocument(prepare.run, prepare.with);
  const cdp = await p.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await p.goto(url);
  await p.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  return p;
}

async function typeInto(selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  if (text !== '') await page.keyboard.type(text);
}

async function enterCase(c) {
  await typeInto('#memoComments', c.notes);
  for (let k = 1; k <= 7; ++k) {
    await typeInto(`#txtInput${k}`, c.test[k - 1]);
    await typeInto(`#Edit${k}`, c.retest[k - 1]);
  }
}

const reportText = () => page.$eval('#memoResults', (e) => e.value);
const messageText = () => page.$eval('#message', (e) => (e.hidden ? '' : e.textContent));
// The warning beside a score field, and whether the field is marked invalid.
const fieldMessage = (id) => page.$eval(`#${id}-message`, (e) => (e.hidden ? '' : e.textContent));
const fieldInvalid = (id) => page.$eval(`#${id}`, (e) => e.getAttribute('aria-invalid') === 'true');
// A warning of the typing checks with the line saying what the field did not take.
const refusalText = (warning, dropped) =>
  [...engine.messageLines(warning), engine.refusalNote(dropped)].join('\n');
const focused = () => page.evaluate(() => document.activeElement?.id ?? '');

before(async () => {
  downloads = mkdtempSync(join(tmpdir(), 'norav-web-'));
  browser = await launchBrowser([], 'chromium');
  page = await openPage(pathToFileURL(join(webDir, 'norav.html')).href);
});

after(async () => {
  await browser?.close();
  rmSync(downloads, { recursive: true, force: true });
});

for (const c of cases) {
  test(`typed and computed, the report equals the native one: ${c.name}`, async () => {
    await page.click('#cmdClearResults');
    await enterCase(c);
    await page.click('#cmdCompute');
    assert.equal(await messageText(), '');
    assert.equal(await reportText(), native(csvOf([c]), 'report'));
  });
}

test('a second Compute appends under the rule, as the viewer does', async () => {
  await page.click('#cmdClearResults');
  for (const c of cases.slice(0, 2)) {
    await enterCase(c);
    await page.click('#cmdCompute');
  }
  assert.equal(await reportText(), native(csvOf(cases.slice(0, 2)), 'report'));
});

test('the profile places each marker and whisker at its T scores on the axis', async () => {
  const c = cases[2];
  await page.click('#cmdClearResults');
  await enterCase(c);
  await page.click('#cmdCompute');
  // The native row without notes, so that its cells split at commas.
  const [header, rows] = native(csvOf([{ ...c, notes: '' }]), 'csv').trim().split('\n')
    .map((line) => line.split(','));
  const first = header.indexOf(`${keys[0]}_t_score`);
  const drawn = await page.$$eval('#profile svg', ([svg]) => ({
    ticks: [...svg.querySelectorAll('line.tick')].map((t) => [Number(t.dataset.t),
                                                            Number(t.getAttribute('x1'))]),
    markers: [...svg.querySelectorAll('g.row')].map((g) => {
      const marker = g.querySelector('polygon.marker');
      if (!marker) return null;
      const xs = marker.getAttribute('points').split(' ').map((p) => Number(p.split(',')[0]));
      const whisker = g.querySelector('line');
      return { centre: (Math.min(...xs) + Math.max(...xs)) / 2,
               low: Number(whisker.getAttribute('x1')), high: Number(whisker.getAttribute('x2')) };
    }),
  }));
  assert.ok(drawn.ticks.length >= 2);
  const [[t0, x0], [t1, x1]] = [drawn.ticks[0], drawn.ticks.at(-1)];
  const xOf = (t) => x0 + (t - t0) / (t1 - t0) * (x1 - x0);
  for (let k = 0; k < 7; ++k) {
    const [tscore, low, high] = rows.slice(first + 8 * k, first + 3 + 8 * k).map(Number);
    assert.ok(drawn.markers[k], `marker of measure ${k + 1}`);
    assert.ok(Math.abs(drawn.markers[k].centre - xOf(tscore)) < 0.01, `T of measure ${k + 1}`);
    assert.ok(Math.abs(drawn.markers[k].low - xOf(low)) < 0.01, `low limit of ${k + 1}`);
    assert.ok(Math.abs(drawn.markers[k].high - xOf(high)) < 0.01, `high limit of ${k + 1}`);
  }
});

test('a far-out value is an arrow at the axis end, its numbers in the row; the others keep their room',
     async () => {
  // The published examples with Speed of Information Processing from 120 to 0: T -89, limits
  // -239 to -168.
  const c = { notes: '', test: ['', '20', '30', '', '', '30', '120'],
              retest: ['', '30', '35', '', '', '35', '0'] };
  await page.click('#cmdClearResults');
  await enterCase(c);
  await page.click('#cmdCompute');
  const drawn = await page.$$eval('#profile svg', ([svg]) => ({
    axis: [Number(svg.dataset.axisLow), Number(svg.dataset.axisHigh)],
    ticks: [...svg.querySelectorAll('line.tick')].map((t) => [Number(t.dataset.t),
                                                            Number(t.getAttribute('x1'))]),
    rows: [...svg.querySelectorAll('g.row')].map((g) => ({
      marker: Boolean(g.querySelector('polygon.marker')),
      whisker: g.querySelector('line') &&
          Number(g.querySelector('line').getAttribute('x2')) -
          Number(g.querySelector('line').getAttribute('x1')),
      numbers: g.querySelector('text.numbers') && g.querySelector('text.numbers').textContent,
      beyond: [...g.querySelectorAll('g.beyond')].map((b) => ({
        side: b.dataset.side,
        kind: b.querySelector('.arrow').classList.contains('tscore-arrow') ? 'tscore' : 'limit',
        tip: Math.min(...b.querySelector('.arrow').getAttribute('points').split(' ')
                         .map((p) => Number(p.split(',')[0]))),
      })),
    })),
    legend: svg.querySelector('g.legend').textContent,
  }));
  if (screenshotPath) {
    await (await page.$('#profile svg')).screenshot({
      path: screenshotPath.replace(/\.png$/, '-profile-far-out.png') });
  }
  assert.deepEqual(drawn.axis, [10, 80]);
  assert.equal(drawn.ticks[0][0], 10);
  assert.equal(drawn.ticks.at(-1)[0], 80);
  const speed = drawn.rows[6];
  assert.equal(speed.marker, false);
  assert.equal(speed.whisker, null);
  assert.deepEqual(speed.beyond.map((b) => [b.side, b.kind]), [['below', 'tscore']]);
  assert.equal(speed.numbers, '-89 (-239 to -168)');
  assert.ok(drawn.legend.includes('T score beyond the axis'), drawn.legend);
  assert.ok(!drawn.legend.includes('limit beyond the axis'), drawn.legend);
  assert.ok(Math.abs(speed.beyond[0].tip - drawn.ticks[0][1]) < 0.01, 'tip on the axis end');
  // The other entered rows: a diamond and a whisker more than a line spacing wide.
  for (const k of [1, 2, 5]) {
    assert.ok(drawn.rows[k].marker, `marker of measure ${k + 1}`);
    assert.ok(drawn.rows[k].whisker > 16, `whisker of measure ${k + 1}: ${drawn.rows[k].whisker}`);
    assert.deepEqual(drawn.rows[k].beyond, []);
  }
});

test('a bad entry shows the worksheet message and puts the focus on its field', async () => {
  const table = [
    { field: '#txtInput1', text: '81', id: 'txtInput1',
      message: 'INPUT ERROR\n(  Figure Immediate Recall raw score :  81.000  )\n' +
               'The valid range for NORAV Figure scores is 0 to 80  ' },
    { field: '#Edit4', text: '5-', id: 'Edit4',
      message: 'INPUT ERROR\n(  Story Delayed Recall raw score :  5-  )\n\nEnter numeric data only.' },
    // No digit, or a blank between the characters of a paste: not a number, not 0 or 45.
    { field: '#txtInput1', text: '-', id: 'txtInput1',
      message: 'INPUT ERROR\n(  Figure Immediate Recall raw score :  -  )\n\nEnter numeric data only.' },
    { field: '#Edit2', text: '.', id: 'Edit2',
      message: 'INPUT ERROR\n(  Figure Delayed Recall raw score :  .  )\n\nEnter numeric data only.' },
    { field: '#txtInput3', pasted: '4 5', id: 'txtInput3',
      message: 'INPUT ERROR\n(  Story Immediate Recall raw score :  4 5  )\n\nEnter numeric data only.' },
  ];
  for (const c of table) {
    await page.click('#cmdClearResults');
    await enterCase(cases[1]);
    if (c.pasted === undefined) {
      await typeInto(c.field, c.text);
    } else {
      await pasteInto(c.field, c.pasted);
      assert.equal(await page.$eval(c.field, (e) => e.value), c.pasted, 'pasted as it is');
    }
    await page.click('#cmdCompute');
    assert.equal(await messageText(), c.message);
    assert.equal(await focused(), c.id);
    assert.equal(await page.$eval('#message', (e) => e.getAttribute('role')), 'alert');
    assert.equal(await page.$eval(c.field, (e) => e.getAttribute('aria-invalid')), 'true');
    assert.equal(await reportText(), '', 'nothing computed');
  }
});

test('the key filter and the six-character limit while typing', async () => {
  await typeInto('#txtInput2', '12a');
  assert.equal(await page.$eval('#txtInput2', (e) => e.value), '12');
  assert.equal(await fieldMessage('txtInput2'),
               'INPUT ERROR\n\nEnter numeric data only.\n' + engine.refusalNote('a'));
  assert.ok(await fieldInvalid('txtInput2'));
  await typeInto('#Edit3', '1234567');
  assert.equal(await page.$eval('#Edit3', (e) => e.value), '123456');
  assert.equal(await fieldMessage('Edit3'),
               'Maximum length of input is 6 characters.\n' + engine.refusalNote('7'));
  assert.deepEqual(await page.$eval('#Edit3', (e) => [e.selectionStart, e.selectionEnd]), [0, 6]);
  // Retyped, each field is itself again.
  await typeInto('#txtInput2', '12');
  await typeInto('#Edit3', '12');
  for (const id of ['txtInput2', 'Edit3']) {
    assert.equal(await fieldMessage(id), '', id);
    assert.equal(await fieldInvalid(id), false, id);
  }
});

// A typed text that a field did not take leaves it holding another score than was typed: the
// field stays marked with its warning however fast more keys follow, and Compute scores nothing
// until the field is corrected.
test('a refused key stands at its field and Compute waits for its correction', async () => {
  const table = [
    // typed, measure, field holds, correction (keys after Backspaces), corrected value
    { typed: '1,5', k: 1, held: '15', backspaces: 1, keys: '.5', value: '1.5', dropped: ',' },
    { typed: '1e3', k: 7, held: '13', backspaces: 1, keys: '000', value: '1000', dropped: 'e' },
    { typed: '0x10', k: 2, held: '010', backspaces: 2, keys: '16', value: '016', dropped: 'x' },
  ];
  for (const c of table) {
    const id = `txtInput${c.k}`;
    await page.click('#cmdClearResults');
    await enterCase(cases[2]);
    await page.click(`#${id}`, { clickCount: 3 });
    await page.keyboard.press('Backspace');
    await page.keyboard.type(c.typed, { delay: 0 });
    assert.equal(await page.$eval(`#${id}`, (e) => e.value), c.held, c.typed);
    assert.ok(await fieldInvalid(id), c.typed);
    assert.equal(await fieldMessage(id), refusalText(texts.numericOnlyWarning, c.dropped), c.typed);
    // The warning lies beside its field: under it, within the view.
    const [field, message] = await page.$$eval([`#${id}`, `#${id}-message`].join(','),
                                               (all) => all.map((e) => e.getBoundingClientRect().toJSON()));
    assert.ok(message.top >= field.bottom - 1 && message.top - field.bottom < 40, c.typed);
    await page.click('#cmdCompute');
    assert.equal(await reportText(), '', `${c.typed}: nothing computed`);
    assert.equal(await messageText(), engine.refusalPendingText(c.k, false), c.typed);
    assert.equal(await focused(), id, c.typed);
    // A key more at the field's end is no answer.
    await page.keyboard.press('End');
    await page.keyboard.type('1');
    assert.ok(await fieldInvalid(id), c.typed);
    await page.click('#cmdCompute');
    assert.equal(await reportText(), '', `${c.typed}: still nothing computed`);
    assert.equal(await focused(), id, c.typed);
    // Corrected: the warnings go and the report is the corrected value's.
    await page.keyboard.press('End');
    for (let i = 0; i <= c.backspaces; ++i) await page.keyboard.press('Backspace');
    assert.equal(await fieldMessage(id), '', c.typed);
    assert.equal(await fieldInvalid(id), false, c.typed);
    assert.equal(await messageText(), '', `${c.typed}: the message goes with the edit`);
    await page.keyboard.type(c.keys);
    assert.equal(await page.$eval(`#${id}`, (e) => e.value), c.value, c.typed);
    await page.click('#cmdCompute');
    const corrected = { ...cases[2], test: cases[2].test.map((t, i) => (i === c.k - 1 ? c.value : t)) };
    assert.equal(await reportText(), native(csvOf([corrected]), 'report'), c.typed);
  }
});

// Under a layout whose keypad types a comma, its decimal key types the point, as on the desktop.
test('the keypad\'s decimal key types the decimal point under a comma layout', async () => {
  await typeInto('#Edit5', '1');
  const cdp = await page.createCDPSession();
  for (const type of ['keyDown', 'keyUp']) {
    await cdp.send('Input.dispatchKeyEvent', {
      type, code: 'NumpadDecimal', key: ',', text: type === 'keyDown' ? ',' : undefined,
      windowsVirtualKeyCode: 110, location: 3,
    });
  }
  await cdp.detach();
  await page.keyboard.type('5');
  assert.equal(await page.$eval('#Edit5', (e) => e.value), '1.5');
  assert.equal(await fieldMessage('Edit5'), '');
  assert.equal(engine.typedKeyText('NumpadDecimal', ','), '.');
  assert.equal(engine.typedKeyText('Comma', ','), ',');
});

// An on-screen keyboard names no key: Android's sends a key of no name before the text, iOS's a
// key with no place on a keyboard, and a text may come with no key at all. Its comma types the
// point, as the keypad's decimal key does; the keyboard's own comma key is still refused.
test('an on-screen keyboard\'s comma types the point in a score field', async () => {
  const cdp = await page.createCDPSession();
  const table = [
    { name: 'a key of no name', keys: [{ key: 'Unidentified', code: '', windowsVirtualKeyCode: 229 }] },
    { name: 'a key with no place', keys: [{ key: ',', code: '', text: ',' }] },
    { name: 'no key', keys: [] },
  ];
  try {
    for (const c of table) {
      await typeInto('#Edit5', '1');
      for (const key of c.keys) {
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
      }
      if (c.keys.length === 0 || c.keys[0].text === undefined) {
        await cdp.send('Input.insertText', { text: ',' });
      }
      for (const key of c.keys) {
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key, text: undefined });
      }
      await page.keyboard.type('5');
      assert.equal(await page.$eval('#Edit5', (e) => e.value), '1.5', c.name);
      assert.equal(await fieldMessage('Edit5'), '', c.name);
    }
  } finally {
    await cdp.detach();
  }
  await typeInto('#Edit5', '1,');
  assert.equal(await page.$eval('#Edit5', (e) => e.value), '1');
  assert.equal(await fieldMessage('Edit5'), refusalText(texts.numericOnlyWarning, ','));
  await typeInto('#Edit5', '');
});

test('the notes take at most 250 characters, a line break counting as two', async () => {
  await typeInto('#memoComments', 'x'.repeat(247) + '\nyz');
  assert.equal(await page.$eval('#memoComments', (e) => e.value), 'x'.repeat(247) + '\ny');
});

test('the notes count as the engine counts them: a line separator is a line break', async () => {
  await typeInto('#memoComments', 'x'.repeat(247) + '\u2028yz');
  assert.equal(await page.$eval('#memoComments', (e) => e.value), 'x'.repeat(247) + '\u2028y');
});

test('the page shows the engine\'s texts and the method\'s description', async () => {
  const shown = await page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    return {
      title: document.title, heading: text('program-title'), about: text('about-method'),
      description: [...document.querySelectorAll('#method-description p')].map((p) => p.textContent),
      captions: ['worksheet-heading', 'lblComments', 'test-heading', 'retest-heading', 'cmdCompute',
                 'btnclearData', 'btnNewCase', 'results-heading', 'cmdSave', 'cmdPrint',
                 'cmdClearResults', 'batch-safe-cells-caption'].map(text),
      rows: [...document.querySelectorAll('#score-rows label')].map((l) => l.textContent),
    };
  });
  assert.equal(shown.title, texts.pageTitle);
  assert.equal(shown.heading, texts.programTitle);
  assert.equal(shown.about, texts.aboutMethod);
  assert.deepEqual(shown.description, engine.methodDescription());
  assert.ok(shown.description.join(' ').includes('reliable change indices'));
  assert.deepEqual(shown.captions, [texts.worksheetHeading, texts.notesCaption, texts.testHeading,
                                    texts.retestHeading, texts.compute, texts.clearData,
                                    texts.newCase, texts.resultsHeading, texts.saveReport,
                                    texts.print, texts.clearResults, texts.batchSafeCells]);
  assert.deepEqual(shown.rows, engine.measures().map((m) => m.caption));
});

// What a field holds and the last message shown after typing a text key by key, as the engine's
// key filter and length limit have it: a key the filter refuses is dropped with its warning; a
// text over the limit is cut, selected (so that the next key replaces it) and warned of.
function typedByEngine(typed) {
  let value = '';
  let selected = false;
  let message = '';
  let refused = false;
  for (const c of typed) {
    if (!engine.keyAdmitted(c.charCodeAt(0))) {
      message = refusalText(texts.numericOnlyWarning, c);
      refused = true;
      continue;
    }
    // A key that replaces the selection corrects the field; one at its end does not.
    if (selected) refused = false;
    value = selected ? c : value + c;
    if (!refused) message = '';
    selected = false;
    const kept = engine.fieldWithinLength(value);
    if (kept !== value) {
      message = refusalText(texts.lengthWarning, value.slice(kept.length));
      refused = true;
      value = kept;
      selected = true;
    }
  }
  return { value, message, refused };
}

// Typed texts of one field: what the field keeps and the warning shown beside it, after typing;
// after Compute, that a refused text is not scored; corrected (retyped as kept), the message of
// Compute, against the engine's key filter, length limit and Compute of the field alone.
test('typed field texts keep and tell what the engine\'s checks keep and tell', async () => {
  const table = [
    ['81', 1], ['80', 1], ['5-', 4], ['1.2.3', 6], ['-', 2], ['.', 3], ['-.', 5], ['120', 7],
    ['121', 7], ['61', 3], ['0', 5], ['12a', 2], ['1 2', 1], ['1234567', 3], ['-00000012', 6],
    ['9e2', 7], ['+5', 1], ['55,5', 4], ['-0.0001', 2],
  ];
  const lines = (text) => (text === '' ? '' : engine.messageLines(text).join('\n'));
  await enterCase(cases[1]);
  for (const [typed, k] of table) {
    const field = `#txtInput${k}`;
    await page.click('#cmdClearResults');
    await page.click('#btnclearData');
    await typeInto(field, typed);
    const expected = typedByEngine(typed);
    assert.equal(await page.$eval(field, (e) => e.value), expected.value, typed);
    assert.equal(await fieldMessage(`txtInput${k}`), expected.message, typed);
    assert.equal(await messageText(), '', typed);
    if (expected.refused) {
      await page.click('#cmdCompute');
      assert.equal(await messageText(), engine.refusalPendingText(k, false), typed);
      assert.equal(await focused(), `txtInput${k}`, typed);
      assert.equal(await reportText(), '', typed);
      await typeInto(field, expected.value);
      assert.equal(await fieldMessage(`txtInput${k}`), '', typed);
    }
    await page.click('#cmdCompute');
    const check = fieldChecked(engine, expected.value, k);
    if (expected.value === '' || check.ok) {
      assert.equal(await messageText(), '', typed);
      assert.notEqual(await reportText(), '', typed);
    } else {
      assert.equal(await messageText(), lines(check.message), typed);
      assert.equal(await focused(), `txtInput${k}`, typed);
      assert.equal(await reportText(), '', typed);
    }
  }
});

// Pastes a text at the end of a field or the notes through the clipboard, as a user pastes.
async function pasteInto(selector, text) {
  await page.focus('#cmdCompute');
  await page.evaluate((t) => {
    const copy = (event) => {
      event.clipboardData.setData('text/plain', t);
      event.preventDefault();
    };
    document.addEventListener('copy', copy, { once: true });
    window.getSelection().selectAllChildren(document.getElementById('program-title'));
  }, text);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC', { commands: ['Copy'] });
  await page.keyboard.up('Control');
  await page.focus(selector);
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.press('KeyV', { commands: ['Paste'] });
  await page.keyboard.up('Control');
}

// Notes typed, then a text pasted at their end: what the box keeps, the count under it, its
// height and the note lines of the report, against the engine's notesInsertion, notesCountText
// and notesLines.
test('pasted notes are kept, counted and shown in lines as the engine has them', async () => {
  const table = [
    ['', 'first\u2028second'],
    ['', 'one\u2029two\r\nthree\rfour'],
    ['', 'emoji \u{1F600} and \u{1D11E} beyond U+FFFF'],
    ['', 'x'.repeat(120)],
    ['', 'y'.repeat(300)],
    ['x'.repeat(247), 'a\u2028b'],
    ['x'.repeat(246), 'a\r\nbcd'],
    ['x'.repeat(247), 'a\u{1F600}'],
    ['x'.repeat(248), '\u{1F600}z'],
    ['Case 4', ''],
  ];
  for (const [typed, pasted] of table) {
    const name = JSON.stringify([typed.length, pasted]);
    await enterCase(cases[1]);
    await page.click('#cmdClearResults');
    await typeInto('#memoComments', typed);
    if (pasted !== '') await pasteInto('#memoComments', pasted);
    const expected = typed + engine.notesInsertion(typed, '', pasted, false);
    const value = await page.$eval('#memoComments', (e) => e.value);
    assert.equal(value, expected, name);
    const count = await page.$eval('#notes-limit', (e) => e.textContent);
    assert.equal(count, engine.notesCountText(value), name);
    const counted = Number(count.split(' ')[0]);
    assert.ok(counted <= texts.notesMaxLength, name);
    assert.ok(count.startsWith(`${counted} of ${texts.notesMaxLength} `), name);
    const noteLines = engine.notesLines(value);
    await page.focus('#cmdCompute');
    await page.focus('#memoComments');
    const height = await page.$eval('#memoComments', (e) => e.getBoundingClientRect().height);
    assert.equal(height, noteLines.length > 1 ? texts.notesExpandedHeight
                                              : texts.notesCollapsedHeight, name);
    await page.click('#cmdCompute');
    const report = (await reportText()).split("\n");
    const shown = report.slice(4, 4 + noteLines.length);
    assert.deepEqual(shown.map((line, i) => line.endsWith(noteLines[i])),
                     noteLines.map(() => true), name);
    if (noteLines.length > 0) assert.ok(shown[0].startsWith(` ${texts.notesCaption} `), name);
    assert.equal(report.slice(0, 4 + noteLines.length + 2).join('\n'),
                 engine.computeWorksheet(emptyFields, emptyFields, value, false).lines
                   .slice(0, 4 + noteLines.length + 2).join('\n'), name);
  }
});

test('Clear Data empties the test fields and the notes, not the retest fields', async () => {
  await enterCase(cases[0]);
  await page.click('#btnclearData');
  const values = await page.$$eval('input.score', (all) => all.map((e) => [e.id, e.value]));
  for (const [id, value] of values) {
    const k = Number(id.replace(/\D/g, '')) - 1;
    assert.equal(value, id.startsWith('txtInput') ? '' : cases[0].retest[k], id);
  }
  assert.equal(await page.$eval('#memoComments', (e) => e.value), '');
  assert.equal(await focused(), 'txtInput1');
});

// The browser's save dialog as a test has it: 'none' (a browser without one, where a save is a
// download), 'browser' (Chromium's own, which a headless Chromium cancels), or one that hands a
// file which takes the bytes into window.__saved ('saved') or refuses them ('failed').
async function savePicker(mode) {
  await page.evaluate((m) => {
    window.__picker ??= window.showSaveFilePicker;
    window.__saved = undefined;
    if (m === 'none') {
      delete window.showSaveFilePicker;
    } else if (m === 'browser') {
      window.showSaveFilePicker = window.__picker;
    } else {
      window.showSaveFilePicker = async ({ suggestedName }) => ({
        name: suggestedName,
        createWritable: async () => {
          if (m === 'failed') throw new DOMException('The disk is full.', 'QuotaExceededError');
          const parts = [];
          return { write: async (blob) => { parts.push(blob); },
                   close: async () => { window.__saved = await new Blob(parts).text(); } };
        },
      });
    }
  }, mode);
}

// Whether leaving the page would ask first.
const leaveWarns = () => page.evaluate(() => {
  const event = new Event('beforeunload', { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
});
// The line under the report's commands, once a save or copy has said how it went.
const reportStatus = async () => {
  await page.waitForFunction(() => document.getElementById('copy-status').textContent !== '');
  return page.$eval('#copy-status', (e) => e.textContent);
};

test('Save report downloads the report text with CR LF between lines', async () => {
  await savePicker('none');
  try {
    await page.click('#cmdClearResults');
    await enterCase(cases[0]);
    await page.click('#cmdCompute');
    await page.click('#cmdSave');
    const bytes = await waitForDownload('NORAV_Zorevudo report.txt');
    assert.equal(bytes.toString('latin1'),
                 native(csvOf([cases[0]]), 'report').replace(/\n/g, '\r\n'));
    assert.equal(await reportStatus(),
                 engine.saveOutcomeText('started', texts.reportFileName, '', true));
  } finally {
    await savePicker('browser');
  }
});

// Patient A, then New Case, then patient B with two retest scores left blank: B's report has
// those measures missing, and the results hold B alone.
test('New Case empties every score, the notes and the results; the next report is its own',
     async () => {
  const asked = [];
  let accept = false;
  const onDialog = (dialog) => {
    asked.push([dialog.type(), dialog.message()]);
    if (accept) dialog.accept();
    else dialog.dismiss();
  };
  page.on('dialog', onDialog);
  try {
    const a = cases[2];
    await page.click('#cmdClearResults');
    await enterCase(a);
    await page.click('#cmdCompute');
    // The report neither saved nor copied: New Case asks, and answered no, changes nothing.
    await page.click('#btnNewCase');
    assert.deepEqual(asked, [['confirm', texts.newCaseQuestion]]);
    assert.equal(await reportText(), native(csvOf([a]), 'report'));
    assert.equal(await page.$eval('#Edit1', (e) => e.value), a.retest[0]);
    accept = true;
    await page.click('#btnNewCase');
    assert.equal(asked.length, 2);
    const emptied = await page.evaluate(() => ({
      fields: [...document.querySelectorAll('input.score')].filter((e) => e.value !== '')
        .map((e) => e.id),
      notes: document.getElementById('memoComments').value,
      report: document.getElementById('memoResults').value,
      table: document.getElementById('result-table-box').hidden,
      profile: document.querySelectorAll('#profile svg').length,
      caption: document.getElementById('profile-caption').textContent,
    }));
    assert.deepEqual(emptied, { fields: [], notes: '', report: '', table: true, profile: 0,
                                caption: texts.noProfile });
    assert.equal(await focused(), 'txtInput1');
    // Patient B: only B's entries typed, retests 2 and 5 left as New Case left them.
    const b = { notes: 'Patient B', test: cases[3].test,
                retest: cases[3].retest.map((r, i) => (i === 1 || i === 4 ? '' : r)) };
    await typeInto('#memoComments', b.notes);
    for (let k = 1; k <= 7; ++k) {
      await typeInto(`#txtInput${k}`, b.test[k - 1]);
      if (b.retest[k - 1] !== '') await typeInto(`#Edit${k}`, b.retest[k - 1]);
    }
    await page.click('#cmdCompute');
    const bReport = native(csvOf([b]), 'report');
    assert.equal(await reportText(), bReport);
    assert.equal(await page.$$eval('#result-rows td.not-entered', (all) => all.length), 2);
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    assert.equal(await page.$eval('#print-report', (e) => e.textContent), bReport);
    await savePicker('saved');
    await page.click('#cmdSave');
    await reportStatus();
    assert.equal(await page.evaluate(() => window.__saved), bReport.replace(/\n/g, '\r\n'));
    // Saved: the next New Case asks nothing.
    await page.click('#btnNewCase');
    assert.equal(asked.length, 2);
    assert.equal(await reportText(), '');
  } finally {
    page.off('dialog', onDialog);
    await savePicker('browser');
  }
});

// A download only starts a download: with downloads refused (by policy, or a full disk), the
// page cannot know, so it says that it started, leaving the page still warns, and the batch
// result stays at hand. A save dialog that tells how it went is believed.
test('with downloads refused the page says a download started, and still warns on leaving',
     async () => {
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'deny' });
  rmSync(join(downloads, texts.reportFileName), { force: true });
  try {
    await savePicker('none');
    await page.click('#cmdClearResults');
    await enterCase(cases[0]);
    await page.click('#cmdCompute');
    await page.click('#cmdSave');
    assert.equal(await reportStatus(),
                 engine.saveOutcomeText('started', texts.reportFileName, '', true));
    assert.equal(await leaveWarns(), true, 'a download started is not a report saved');
    await chooseFile('denied.csv', csvOf(cases), 'report', 1);
    await page.click('#cmdBatch');
    await batchEnded();
    assert.equal(await batchStatus(), engine.batchStatusText(
        'allAccepted', 'denied.csv', true, engine.batchCountsText(cases.length, 0)));
    assert.equal(await page.$eval('#batchAgainBox', (e) => e.hidden), false);
    assert.equal(await page.$eval('#cmdBatchAgain', (e) => e.textContent), texts.batchDownloadAgain);
    await new Promise((r) => setTimeout(r, 500));
    const refused = readdirSync(downloads);
    assert.ok(!refused.includes('denied-report.txt') && !refused.includes(texts.reportFileName),
              `${refused}`);
    // Allowed again, Download again brings the last result down.
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#cmdBatchAgain');
    assert.equal((await waitForDownload('denied-report.txt')).toString('utf8'),
                 native(csvOf(cases), 'report'));
    rmSync(join(downloads, 'denied-report.txt'));
    assert.equal(await page.$eval('#batchSaveStatus', (e) => e.textContent),
                 engine.saveOutcomeText('started', 'denied-report.txt', '', false));
    // With a save dialog its outcome is told: Chromium's own, which headless it cancels; a file
    // that refuses the bytes; a file saved, which alone ends the warning.
    await savePicker('browser');
    await page.click('#cmdBatchAgain');
    await page.waitForFunction((text) => document.getElementById('batchSaveStatus').textContent ===
                               text, { timeout: 5000 }, engine.saveOutcomeText('cancelled', '', '', false));
    // Saved through the dialog, the result is let go: Download again has nothing more to give.
    await savePicker('saved');
    await page.click('#cmdBatchAgain');
    await page.waitForFunction((text) => document.getElementById('batchSaveStatus').textContent ===
                               text, { timeout: 5000 },
                               engine.saveOutcomeText('saved', 'denied-report.txt', '', false));
    assert.equal(await page.evaluate(() => window.__saved), native(csvOf(cases), 'report'));
    assert.equal(await page.$eval('#cmdBatchAgain', (e) => e.hidden), true);
    const table = [
      ['browser', engine.saveOutcomeText('cancelled', '', '', true), true],
      ['failed', engine.saveOutcomeText('failed', '', 'The disk is full.', true), true],
      ['saved', engine.saveOutcomeText('saved', texts.reportFileName, '', true), false],
    ];
    for (const [mode, told, warns] of table) {
      await savePicker(mode);
      await page.evaluate(() => { document.getElementById('copy-status').textContent = ''; });
      await page.click('#cmdSave');
      assert.equal(await reportStatus(), told, mode);
      assert.equal(await leaveWarns(), warns, mode);
    }
    assert.equal(await page.evaluate(() => window.__saved),
                 native(csvOf([cases[0]]), 'report').replace(/\n/g, '\r\n'));
    // The next run takes the last result away until it has its own.
    await chooseFile('photo.csv', Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'), 'csv', 1);
    await page.click('#cmdBatch');
    await batchEnded();
    assert.equal(await page.$eval('#batchAgainBox', (e) => e.hidden), true);
  } finally {
    // Left attached: a session's download behaviour goes with it when it detaches.
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await savePicker('browser');
  }
});

test('the batch scorer scores a chosen file and downloads the result', async () => {
  const csvPath = join(downloads, 'clinic.csv');
  const csv = csvOf(cases);
  writeFileSync(csvPath, csv);
  const input = await page.$('#batchFile');
  await input.uploadFile(csvPath);
  await page.select('#batchFormat', 'report');
  await page.click('#cmdBatch');
  const bytes = await waitForDownload('clinic-report.txt');
  assert.equal(bytes.toString('utf8'), native(csv, 'report'));
  assert.match(await page.$eval('#batchStatus', (e) => e.textContent), /every row accepted/);
  // Scored off the page's thread, as a long file needs.
  assert.equal(await page.evaluate(() => document.body.dataset.batchRunner), 'worker');
});

// The native scorer on bytes as they are (cases.mjs's nativeOutput takes text).
const nativeBytes = (bytes, format, options = []) =>
  sharedNativeBytes(nativeScorer, bytes, format, options);

// encoding: the name of one of the engine's choices ('' detects).
// workers: how many scorers; computers: how many workers share the computations (the scorers
// and as many more that only compute), by default the scorers alone.
async function chooseFile(name, bytes, format, workers, encoding = '', computers = workers) {
  const path = join(downloads, name);
  writeFileSync(path, bytes);
  await (await page.$('#batchFile')).uploadFile(path);
  await page.select('#batchFormat', format);
  await page.select('#batchEncoding', encoding);
  await page.evaluate((n, c) => {
    document.body.dataset.batchWorkers = n;
    document.body.dataset.batchComputers = c;
  }, String(workers), String(computers));
}

const batchStatus = () => page.$eval('#batchStatus', (e) => e.textContent);
const batchEnded = () => page.waitForFunction(
    () => document.body.dataset.batchRunning === undefined, { timeout: 60000, polling: 20 });

// 5,000 rows split between two workers: notes over two lines, a carried cell in Windows-1252,
// a rejected row every 997.
const longFile = batchFile(5000, engine.measures());
const windows = ['--encoding', 'windows-1252'];

test('a file split between two scorers, with a third worker computing, downloads what the ' +
     'native scorer writes', async () => {
  // The same engine on the whole file's text at once: splitting must change no byte.
  const pieces = [];
  const chunks = [];
  const text = engine.batchText(new Uint8Array(longFile), 'windows-1252',
                                (chunk) => chunks.push(Buffer.from(chunk)));
  assert.equal(text.ok, true, text.error);
  const whole = engine.scoreCsvBytes(new Uint8Array(Buffer.concat(chunks)), 'csv', true, 0, 0, null,
                                     (view) => pieces.push(Buffer.from(view)));
  assert.equal(whole.status, 1);
  for (const format of ['report', 'csv']) {
    await chooseFile('long.csv', longFile, format, 2, 'windows-1252', 3);
    await page.click('#cmdBatch');
    await batchEnded();
    const name = format === 'report' ? 'long-report.txt' : 'long-scored.csv';
    const bytes = await waitForDownload(name);
    rmSync(join(downloads, name));
    const native = nativeBytes(longFile, format, windows);
    if (format === 'report') {
      assert.ok(bytes.equals(native.out), 'the report byte for byte');
    } else {
      assert.ok(bytes.equals(Buffer.concat(pieces)), 'the split file as the whole');
      // A confidence limit, where its search stops within its tolerance, may differ by more than
      // the last digits (seen: 1.2e-9 among 5,000 rows).
      assertSameCsv(bytes, native.out, 1e-8);
    }
    assert.equal(await page.evaluate(() => document.body.dataset.batchRunner), 'worker');
    assert.equal(await page.evaluate(() => document.body.dataset.batchGuess), 'kept');
    // Whole-number scores only: the engine's table holds all their limits, nothing is shared out.
    assert.equal(await page.evaluate(() => document.body.dataset.batchSurvey), 'false');
    assert.ok((await batchStatus()).endsWith(engine.batchCountsText(5000, 5)), await batchStatus());
    // The rejected rows listed one a line with their line, id and column apart, as the native
    // scorer tells them (in the report format, on standard error), the second range's included.
    const listed = await page.$$eval('#batchRejectedRows tr', (rows) => rows.map(
        (row) => [...row.cells].map((cell) => cell.textContent)));
    const told = nativeBytes(longFile, 'report', windows).err.split('\n')
        .filter((line) => line.startsWith('norav-score: line '));
    assert.deepEqual(listed.map(([line, id, column, message]) =>
                         `norav-score: line ${line}, id ${id}, ${column}: ${message}`), told);
    assert.equal(await page.$eval('#batchRejected', (e) => e.hidden), false);
    await page.click('#batchRejectedDownload');
    const rejected = await waitForDownload('long-rejected.csv');
    rmSync(join(downloads, 'long-rejected.csv'));
    assert.equal(rejected.toString('utf8').split('\n').filter(Boolean).length, 1 + told.length);
    assert.ok(!(await batchStatus()).includes('norav-score'));
    // The notes on the run are the native scorer's other lines (the carried column), without
    // its closing count, which the status line gives.
    const lines = nativeBytes(longFile, format, windows).err.split('\n').filter(Boolean);
    lines.pop();
    const notes = await page.$$eval('#batchNotes li', (items) => items.map((i) => i.textContent));
    assert.deepEqual(notes, lines.filter((line) => !told.includes(line))
                         .map((line) => line.replace(/^norav-score: /, '')));
    assert.match(notes.join('\n'), /carried through unchanged: "site"/);
  }
});

test('scores with half points, which the table does not hold, are computed once between ' +
     'the workers and score as natively', async () => {
  const halves = batchFile(1000, engine.measures(), { halves: true });
  for (const format of ['report', 'csv']) {
    await page.evaluate(() => { delete document.body.dataset.batchComputing; });
    await chooseFile('halves.csv', halves, format, 2, 'windows-1252', 3);
    await page.click('#cmdBatch');
    await batchEnded();
    const name = format === 'report' ? 'halves-report.txt' : 'halves-scored.csv';
    const bytes = await waitForDownload(name);
    rmSync(join(downloads, name));
    const native = nativeBytes(halves, format, windows);
    if (format === 'report') assert.ok(bytes.equals(native.out), 'the report byte for byte');
    else assertSameCsv(bytes, native.out, 1e-8);
    assert.equal(await page.evaluate(() => document.body.dataset.batchSurvey), 'true');
    assert.equal(await page.evaluate(() => document.body.dataset.batchComputing), '3');
  }
});

test('a quote inside unquoted text, which misleads the quick split, still scores as natively', async () => {
  // The workers start on ranges guessed from the quotes; here the reader's own ranges replace
  // them.
  const odd = Buffer.from(longFile.toString('latin1').replace('P1,Lyon,', 'P1,5" Lyon,'), 'latin1');
  await chooseFile('odd.csv', odd, 'report', 3, 'windows-1252');
  await page.click('#cmdBatch');
  await batchEnded();
  const bytes = await waitForDownload('odd-report.txt');
  rmSync(join(downloads, 'odd-report.txt'));
  assert.ok(bytes.equals(nativeBytes(odd, 'report', windows).out), 'the report byte for byte');
  assert.equal(await page.evaluate(() => document.body.dataset.batchGuess), 'replaced');
  assert.equal(await page.evaluate(() => document.body.dataset.batchScorers), '3');
});

test('the encoding is chosen from the engine\'s list; text not valid in it is not scored', async () => {
  const offered = await page.$$eval('#batchEncoding option',
                                    (options) => options.map((o) => [o.value, o.textContent]));
  assert.deepEqual(offered, engine.batchEncodings().map((c) => [c.name, c.caption]));
  // None marked, the first (Detect) is the one the page starts with.
  assert.equal(await page.$eval('#batchEncoding', (e) => [...e.options].some((o) => o.defaultSelected)),
               false);
  assert.equal(await page.$eval('label[for="batchEncoding"]', (e) => e.textContent),
               texts.batchEncoding);
  // The Windows-1252 file detected as UTF-8: refused as the native scorer refuses it, naming
  // the line and the byte (the remedy in the page's words), and nothing downloaded.
  const told = nativeBytes(longFile, 'csv').err.split('\n').find((line) => /byte offset/.test(line));
  assert.match(told, /^norav-score: line 8, byte offset \d+: the byte 0xFC is not valid UTF-8/);
  await chooseFile('western.csv', longFile, 'csv', 2, '');
  await page.click('#cmdBatch');
  await batchEnded();
  const status = await batchStatus();
  assert.equal(inCommandLineWords(status),
               engine.batchStatusText('notScored', 'western.csv', false,
                                      told.replace(/^norav-score: /, '')));
  assert.match(status, /is read with Encoding "Windows-1252"$/);
  await new Promise((r) => setTimeout(r, 300));
  assert.ok(!readdirSync(downloads).includes('western-scored.csv'));
});

test('Score is disabled while a run lasts, and Cancel stops it at any time', async () => {
  const shown = (id) => page.$eval(id, (e) => !e.hidden && !e.disabled);
  for (const when of ['at once', 'while scoring']) {
    await chooseFile('stopped.csv', longFile, 'csv', 2, 'windows-1252');
    const started = await page.evaluate(() => {
      document.getElementById('cmdBatch').click();
      return { score: document.getElementById('cmdBatch').disabled,
               cancel: !document.getElementById('cmdBatchCancel').hidden };
    });
    assert.deepEqual(started, { score: true, cancel: true }, when);
    if (when === 'while scoring') {
      await page.waitForFunction(() => /^Scoring stopped\.csv/.test(
          document.getElementById('batchStatus').textContent), { polling: 10 });
    }
    await page.click('#cmdBatchCancel');
    await batchEnded();
    assert.equal(await batchStatus(), engine.batchStatusText('cancelled', 'stopped.csv', false, ''));
    assert.equal(await shown('#cmdBatch'), true);
    assert.equal(await shown('#cmdBatchCancel'), false);
  }
  // Nothing comes down after a cancelled run; the next run goes as any.
  await new Promise((r) => setTimeout(r, 500));
  assert.ok(!readdirSync(downloads).some((name) => name.startsWith('stopped-')));
  await page.click('#cmdBatch');
  await batchEnded();
  await waitForDownload('stopped-scored.csv');
});

test('a picture or a workbook named .csv is refused, not scored into rows; a picture named as ' +
     'norav-score names it', async () => {
  const table = [
    { name: 'photo.csv', bytes: Buffer.concat([Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'),
                                               Buffer.alloc(2000, 7)]),
      says: /^Not scored: the file is a PNG image, not a table; choose the CSV file of the sheet$/ },
    { name: 'sheet.csv', bytes: Buffer.concat([Buffer.from('504b0304', 'hex'), Buffer.alloc(500)]),
      says: /^Not scored: the file is a workbook or another zip file.*save the sheet as CSV/ },
    { name: 'nul.csv', bytes: Buffer.from('id,story_immediate_test\n\0\0\0\n', 'latin1'),
      says: /^Not scored: the file is not text but a binary file/ },
  ];
  for (const c of table) {
    await chooseFile(c.name, c.bytes, 'csv', 2);
    await page.click('#cmdBatch');
    await batchEnded();
    assert.match(await batchStatus(), c.says, c.name);
    const named = / it is (.*), not a table;/.exec(nativeBytes(c.bytes, 'csv').err);
    if (named) assert.ok((await batchStatus()).includes(`the file is ${named[1]}, not a table`), c.name);
  }
  await new Promise((r) => setTimeout(r, 300));
  for (const c of table) {
    assert.ok(!readdirSync(downloads).includes(c.name.replace('.csv', '-scored.csv')), c.name);
  }
});

test('the CSV result has safe cells unless unticked, as norav-score --safe-cells writes it',
     async () => {
  const control = await page.evaluate(() => {
    const box = document.getElementById('batchSafeCells');
    return { checked: box.checked,
             note: document.getElementById(box.getAttribute('aria-describedby')).textContent };
  });
  assert.deepEqual(control, { checked: true, note: texts.batchSafeCellsNote });
  // An id, notes and a carried cell that a spreadsheet program would run, and a negative number
  // that it would not.
  const risky = Buffer.from('id,notes,site,story_immediate_test,story_immediate_retest\n' +
                            '=1+2,+cmd,@SUM(A1),30,35\n-5,-x,-3,31,36\n');
  try {
    for (const [safe, options] of [[true, ['--safe-cells']], [false, []]]) {
      await chooseFile('risky.csv', risky, 'csv', 1);
      if (!safe) await page.click('#batchSafeCells');
      await page.click('#cmdBatch');
      await batchEnded();
      const bytes = await waitForDownload('risky-scored.csv');
      rmSync(join(downloads, 'risky-scored.csv'));
      assertSameCsv(bytes, nativeBytes(risky, 'csv', options).out);
      assert.equal(bytes.toString('utf8').includes("'=1+2,'@SUM(A1),'+cmd,"), safe, String(safe));
    }
  } finally {
    await page.$eval('#batchSafeCells', (e) => { e.checked = true; });
  }
});

// The native scorer refuses a record that does not end within its bound, naming its line: the
// page refuses it alike, the first record too, whether a line is that long or a quote never
// closed makes it so, with nothing downloaded.
test('a first record beyond the reader\'s bound is refused as norav-score refuses it', async () => {
  const bound = 64 << 20;
  const records = [Buffer.concat([Buffer.from('P1,'), Buffer.alloc(bound + 10, 'x')]),
                   Buffer.concat([Buffer.from('P1,"'), Buffer.alloc(bound + 10, `${'y'.repeat(99)}\n`)])];
  try {
    for (const record of records) {
      const big = Buffer.concat([Buffer.from('id,notes,story_immediate_test,story_immediate_retest\n'),
                                 record, Buffer.from(',30,35\nP2,,31,36\n')]);
      const told = nativeBytes(big, 'csv');
      assert.equal(told.status, 2);
      await chooseFile('huge.csv', big, 'csv', 2);
      await page.click('#cmdBatch');
      await batchEnded();
      assert.equal(await batchStatus(), engine.batchStatusText(
          'notScored', 'huge.csv', false, told.err.trim().replace(/^norav-score: /, '')));
      assert.equal(await page.$eval('#batchAgainBox', (e) => e.hidden), true);
    }
    await new Promise((r) => setTimeout(r, 300));
    assert.ok(!readdirSync(downloads).includes('huge-scored.csv'));
  } finally {
    rmSync(join(downloads, 'huge.csv'), { force: true });
  }
});

// The page's process (the renderer, whose threads include the workers) while a file of one row
// and 100 MB of line breaks is scored by one scorer: the file is read and decoded a piece at a
// time and its text handed on as a Blob, which the browser keeps, and read back from there a
// piece at a time; the page holds no copy of it. (tests/web/memory_bench.mjs measures 500 MB.)
test('scoring a large file adds far less than its size to the page\'s memory', async () => {
  const size = 100 << 20;
  const large = Buffer.alloc(size, '\n');
  large.write('id,notes,story_immediate_test,story_immediate_retest\nP1,,30,35\n');
  try {
    await chooseFile('large.csv', large, 'csv', 1);
    // The spare worker that the choice starts counts in the memory before.
    await new Promise((r) => setTimeout(r, 1000));
    const pid = browser.process().pid;
    const before = browserMemory(pid).renderer;
    let peak = before;
    const sampler = setInterval(() => { peak = Math.max(peak, browserMemory(pid).renderer); }, 50);
    await page.click('#cmdBatch');
    await batchEnded();
    clearInterval(sampler);
    assert.equal(await batchStatus(), engine.batchStatusText('allAccepted', 'large.csv', false,
                                                             engine.batchCountsText(1, 0)));
    const growth = peak - before;
    // Room for the workers' engines and the pieces in flight; the whole file held once more
    // would not fit.
    assert.ok(growth < size + (128 << 20), `the page's process grew by ${growth >> 20} MB`);
  } finally {
    rmSync(join(downloads, 'large.csv'), { force: true });
    rmSync(join(downloads, 'large-scored.csv'), { force: true });
  }
});

test('a title line above the column names is told as norav-score tells it, in the page\'s words', async () => {
  const titled = Buffer.from('NORAV retest study\nid,story_immediate_test,story_immediate_retest\n' +
                             'P1,30,35\nP2,31,36\n');
  const native = nativeBytes(titled, 'csv');
  assert.equal(native.status, 2);
  const told = native.err.trim();
  assert.match(told, /skip the 1 line above them with --skip 1$/);
  await chooseFile('titled.csv', titled, 'csv', 2, '');
  await page.click('#cmdBatch');
  await batchEnded();
  const status = await batchStatus();
  assert.equal(inCommandLineWords(status),
               engine.batchStatusText('notScored', 'titled.csv', false,
                                      told.replace(/^norav-score: /, '')));
  assert.match(status, /, so set Title lines to skip to 1$/);
});

// The controls of how a file is read, typed as a user types them.
async function setReading({ skip = '0', missing = '', carry = '' } = {}) {
  await typeInto('#batchSkip', skip);
  await typeInto('#batchMissing', missing);
  await typeInto('#batchCarry', carry);
}

// A file scored on the page with the controls given; what it downloaded (null when nothing) and
// every text it told: the status, the rejected rows as norav-score tells them, the notes.
async function scoreOnPage(name, bytes, format, { workers = 1, computers = workers, encoding = '',
                                                 controls = {} } = {}) {
  await chooseFile(name, bytes, format, workers, encoding, computers);
  await setReading(controls);
  await page.click('#cmdBatch');
  await batchEnded();
  const status = await batchStatus();
  const result = name.replace(/\.csv$/, format === 'report' ? '-report.txt' : '-scored.csv');
  let bytesOut = null;
  if (!status.startsWith('Not scored')) {
    bytesOut = await waitForDownload(result);
    rmSync(join(downloads, result));
  }
  const rejected = await page.$$eval('#batchRejectedRows tr', (rows) => rows.map(
      (row) => [...row.cells].map((cell) => cell.textContent)));
  const notes = await page.$$eval('#batchNotes li', (items) => items.map((i) => i.textContent));
  return { status, out: bytesOut, rejected, notes,
           told: [status, ...rejected.map(([line, id, column, message]) =>
                                `line ${line}, id ${id}, ${column}: ${message}`), ...notes] };
}

// The page's output held to norav-score's: a report byte for byte, a CSV within tolerance.
function assertSameOutput(format, actual, expected, what) {
  if (format === 'report') assert.ok(actual.equals(expected), `${what}: the report byte for byte`);
  else assertSameCsv(actual, expected, 1e-8);
}

test('each control of how a file is read scores as norav-score with its option, split or whole',
     async () => {
  // Title lines above the long file (split between two scorers and a worker computing); codes
  // for missing scores; a column that looks like a score column, kept as data; all three at once
  // on a file of two ranges.
  const titled = Buffer.concat([Buffer.from('NORAV retest study\r\nsite "A"\r\n'), longFile]);
  const coded = Buffer.from('id,site,story_immediate_test,story_immediate_retest\n' +
                            'P1,A,30,.\nP2,B,not done,36\nP3,C,-99,40\nP4,D,31,NA\n');
  const carried = Buffer.from('id,age_at_retest,story_immediate_test,story_immediate_retest\n' +
                              'P1,70,30,35\nP2,71,31,36\n');
  const rows = ['Retest study', '', 'id,age_at_retest,story_immediate_test,story_immediate_retest'];
  for (let i = 1; i <= 8000; ++i) {
    rows.push(`P${i},${60 + (i % 30)},${i % 61},${i % 9 === 0 ? 'not done' : i % 7 === 0 ? '.' : i % 57}`);
  }
  const all = Buffer.from(`${rows.join('\n')}\n`);
  const table = [
    { name: 'titled.csv', bytes: titled, workers: 2, computers: 3, encoding: 'windows-1252',
      controls: { skip: '2' }, options: ['--skip', '2', ...windows] },
    { name: 'coded.csv', bytes: coded, controls: { missing: ' ., not done ,-99' },
      options: ['--na', '.', '--na', 'not done', '--na', '-99'] },
    { name: 'carried.csv', bytes: carried, controls: { carry: 'age_at_retest' },
      options: ['--carry', 'age_at_retest'] },
    { name: 'all.csv', bytes: all, workers: 2, controls: { skip: '2', missing: '.,not done',
                                                          carry: 'age_at_retest' },
      options: ['--skip', '2', '--na', '.', '--na', 'not done', '--carry', 'age_at_retest'] },
  ];
  try {
    for (const c of table) {
      for (const format of ['report', 'csv']) {
        const what = `${c.name} ${format}`;
        const native = nativeBytes(c.bytes, format, c.options);
        assert.ok(native.status < 2, `${what}: ${native.err}`);
        const run = await scoreOnPage(c.name, c.bytes, format, c);
        assert.ok(run.out, `${what}: ${run.status}`);
        assertSameOutput(format, run.out, native.out, what);
        // What it told is what norav-score tells (the closing count aside).
        const told = `${nativeBytes(c.bytes, 'report', c.options).err}\n${native.err}`.split('\n')
            .map((line) => line.replace(/^norav-score: /, ''));
        for (const text of run.told.slice(1)) assert.ok(told.includes(text), `${what}: ${text}`);
        if (c.workers === 2) assert.equal(await page.evaluate(() => document.body.dataset.batchScorers), '2');
        // Without the control the file is not scored as it is with it.
        const bare = nativeBytes(c.bytes, format, c.encoding ? windows : []);
        assert.ok(bare.status === 2 || !bare.out.equals(native.out), what);
      }
    }
  } finally {
    await setReading();
  }
});

// What the page tells about a file, wherever it says what to do, names one of its own controls
// (the caption of one of the batch section's labels) and no option of norav-score; doing what it
// says scores the file as norav-score with the option it names.
test('every diagnostic names a control of the page, and following it scores as norav-score does',
     async () => {
  const captions = await page.$$eval('#batch label', (labels) => labels.map((l) => l.textContent));
  for (const caption of [texts.batchSkip, texts.batchMissing, texts.batchCarry, texts.batchEncoding]) {
    assert.ok(captions.includes(caption), caption);
  }
  const follow = {
    'missing-code': (v) => ({ controls: { missing: v }, options: ['--na', v] }),
    'skip-lines': (v) => ({ controls: { skip: v }, options: ['--skip', v] }),
    'keep-column': (v) => ({ controls: { carry: v }, options: ['--carry', v] }),
    encoding: (v) => ({ encoding: v, options: ['--encoding', v] }),
  };
  const commandLine = /(^|[\s(])--[a-z]/;
  const provoked = wordings.filter((row) => row.input !== undefined);
  assert.ok(provoked.length >= 5);
  try {
    for (const row of provoked) {
      const what = `${row.remedy} ${row.value}`;
      const bytes = Buffer.from(row.input, row.input_encoding === 'latin-1' ? 'latin1' : 'utf8');
      const run = await scoreOnPage('told.csv', bytes, 'csv');
      for (const text of run.told) assert.doesNotMatch(text, commandLine, `${what}: ${text}`);
      const remedied = run.told.filter((text) => text.endsWith(row.page));
      assert.equal(remedied.length, 1, `${what}: ${JSON.stringify(run.told)}`);
      assert.ok(captions.some((caption) => row.page.includes(caption)), `${what}: ${row.page}`);
      // In norav-score's words, what the page told is what norav-score tells.
      const native = nativeBytes(bytes, 'csv');
      const told = native.err.split('\n').map((l) => l.replace(/^norav-score: /, ''));
      assert.ok(told.includes(inCommandLineWords(remedied[0].replace(/^Not scored: /, ''))),
                `${what}: ${remedied[0]}`);
      if (!follow[row.remedy]) continue;
      const { controls = {}, encoding = '', options } = follow[row.remedy](row.value);
      const fixed = nativeBytes(bytes, 'csv', options);
      assert.ok(fixed.status < 2, `${what}: ${fixed.err}`);
      const again = await scoreOnPage('told.csv', bytes, 'csv', { controls, encoding });
      assert.ok(again.out, `${what} followed: ${again.status}`);
      assertSameCsv(again.out, fixed.out);
      assert.ok(!again.told.some((text) => text.endsWith(row.page)), `${what} followed`);
    }
    // Lines skipped past the end of the file (as many as the table has words for), and a
    // number of lines that is none.
    const two = Buffer.from('a,b\nc,d\n');
    const past = await scoreOnPage('past.csv', two, 'csv', { controls: { skip: '3' } });
    const native = nativeBytes(two, 'csv', ['--skip', '3']);
    assert.equal(native.status, 2);
    assert.equal(inCommandLineWords(past.status),
                 engine.batchStatusText('notScored', 'past.csv', false,
                                        native.err.trim().replace(/^norav-score: /, '')));
    assert.match(past.status, /\(Title lines to skip: 3\)$/);
    for (const skip of ['x', '-1', '1.5', '1000001']) {
      const refused = await scoreOnPage('past.csv', two, 'csv', { controls: { skip } });
      assert.equal(refused.status, engine.batchStatusText('notScored', 'past.csv', false,
                                                          engine.batchReading(skip, '', '')), skip);
      assert.equal(await focused(), 'batchSkip', skip);
    }
  } finally {
    await setReading();
  }
});

test('the controls of how a file is read have the engine\'s captions and hints', async () => {
  const shown = await page.evaluate(() => ['batchSkip', 'batchMissing', 'batchCarry'].map((id) => {
    const input = document.getElementById(id);
    return [document.querySelector(`label[for="${id}"]`).textContent,
            document.getElementById(input.getAttribute('aria-describedby')).textContent,
            input.getAttribute('inputmode') ?? ''];
  }));
  assert.deepEqual(shown, [[texts.batchSkip, texts.batchSkipHint, 'numeric'],
                           [texts.batchMissing, texts.batchMissingHint, ''],
                           [texts.batchCarry, texts.batchCarryHint, '']]);
  assert.match(texts.batchMissingHint, /NA, N\/A, NaN and #N\/A always do\.$/);
  // The score fields offer a phone's decimal pad, whose comma (in a comma region, all it has)
  // types the point.
  assert.deepEqual(await page.$$eval('input.score', (all) => [...new Set(all.map(
      (e) => e.getAttribute('inputmode')))]), ['decimal']);
});

// Run in the page before its scripts: the engine that the page makes logs, in order, the calls
// of the self-test and of what makes a report or starts a batch run; without idle time the
// self-test waits for a command; given a failure, the self-test says it.
function watchEngine({ idle, failure }) {
  window.__engineCalls = [];
  if (!idle) window.requestIdleCallback = () => 0;
  const logged = ['selfTest', 'computeWorksheet', 'batchStatusText'];
  let factory;
  Object.defineProperty(window, 'createNoravEngine', {
    configurable: true,
    set: (made) => { factory = made; },
    get: () => factory && ((options) => factory(options).then((engine) => {
      if (failure !== undefined) engine.selfTest = () => failure;
      for (const name of logged) {
        const call = engine[name];
        engine[name] = (...args) => {
          window.__engineCalls.push(name);
          return call(...args);
        };
      }
      return engine;
    })),
  });
}

// A Compute or Score on a fresh page; the calls of its engine, and what the page then shows.
async function commandOnFreshPage(command, watch) {
  const single = page;
  page = await openPage(pathToFileURL(join(webDir, 'norav.html')).href,
                        { run: watchEngine, with: watch });
  try {
    if (watch.idle) {
      await page.waitForSelector('body[data-self-test]', { timeout: 10000 });
    } else if (command === 'Compute') {
      await enterCase(cases[0]);
      await page.click('#cmdCompute');
    } else {
      await chooseFile('watched.csv', csvOf(cases), 'report', 2);
      await page.click('#cmdBatch');
      await batchEnded();
    }
    const shown = await page.evaluate(() => {
      const $ = (id) => document.getElementById(id);
      return { calls: window.__engineCalls, selfTest: document.body.dataset.selfTest,
               message: $('message').hidden ? '' : $('message').textContent,
               report: $('memoResults').value, batchStatus: $('batchStatus').textContent,
               computeDisabled: $('cmdCompute').disabled, scoreDisabled: $('cmdBatch').disabled };
    });
    // Fetched while the page is open, which a download needs.
    if (command === 'Score' && watch.failure === undefined) {
      shown.download = (await waitForDownload('watched-report.txt')).toString('utf8');
    }
    // A failure's message stays: Clear Data does not take it away.
    await page.click('#btnclearData');
    shown.messageAfterClear = await messageText();
    return shown;
  } finally {
    await page.close();
    page = single;
  }
}

test('the self-test runs before the first report, from Compute or Score before the page is idle',
     async () => {
  for (const command of ['Compute', 'Score']) {
    const shown = await commandOnFreshPage(command, { idle: false });
    const made = command === 'Compute' ? 'computeWorksheet' : 'batchStatusText';
    assert.equal(shown.calls[0], 'selfTest', command);
    assert.equal(shown.calls.filter((name) => name === 'selfTest').length, 1, command);
    assert.ok(shown.calls.includes(made), command);
    assert.equal(shown.selfTest, 'passed', command);
    if (command === 'Compute') {
      assert.equal(shown.report, native(csvOf([cases[0]]), 'report'));
    } else {
      assert.equal(shown.download, native(csvOf(cases), 'report'));
    }
  }
  // Left alone, the page runs it once it is idle.
  const idle = await commandOnFreshPage(null, { idle: true });
  assert.deepEqual(idle.calls, ['selfTest']);
  assert.equal(idle.selfTest, 'passed');
});

test('a failed self-test shows its message, for good, and no report is made', async () => {
  const failure = 'This build does not reproduce the published results.\rExample 1: 41 for 42';
  const message = engine.messageLines(failure).join('\n');
  for (const command of [null, 'Compute', 'Score']) {
    const shown = await commandOnFreshPage(command, { idle: command === null, failure });
    const when = command ?? 'when idle';
    assert.deepEqual(shown.calls, ['selfTest'], when);
    assert.equal(shown.selfTest, 'failed', when);
    assert.equal(shown.message, message, when);
    assert.equal(shown.messageAfterClear, message, when);
    assert.equal(shown.report, '', when);
    assert.equal(shown.batchStatus, '', when);
    assert.equal(shown.computeDisabled, true, when);
    assert.equal(shown.scoreDisabled, true, when);
  }
});

test('printed: the report in 8 point, then the profile; the worksheet not', async () => {
  await page.click('#cmdClearResults');
  await enterCase(cases[2]);
  await page.click('#cmdCompute');
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  await page.emulateMediaType('print');
  const printed = await page.evaluate(() => {
    const pre = document.getElementById('print-report');
    const svg = document.querySelector('#profile svg');
    return {
      text: pre.textContent, size: getComputedStyle(pre).fontSize,
      shown: getComputedStyle(pre).display, worksheet: getComputedStyle(document.getElementById('worksheet')).display,
      profileAfter: Boolean(pre.compareDocumentPosition(svg) & Node.DOCUMENT_POSITION_FOLLOWING),
    };
  });
  await page.emulateMediaType(null);
  assert.equal(printed.text, native(csvOf([cases[2]]), 'report'));
  assert.ok(Math.abs(parseFloat(printed.size) - (8 * 96) / 72) < 0.01, printed.size);
  assert.equal(printed.shown, 'block');
  assert.equal(printed.worksheet, 'none');
  assert.ok(printed.profileAfter);
});

test('results of other entries are marked until the next Compute succeeds', async () => {
  const stale = () => page.evaluate(() => ({
    banner: document.getElementById('stale-banner').hidden ? ''
                                                             : document.getElementById('stale-banner').textContent,
    marked: document.getElementById('results-shown').classList.contains('stale'),
  }));
  const current = { banner: '', marked: false };
  const marked = { banner: texts.staleResults, marked: true };
  await page.click('#cmdClearResults');
  await enterCase(cases[0]);
  assert.deepEqual(await stale(), current, 'nothing shown yet');
  await page.click('#cmdCompute');
  assert.deepEqual(await stale(), current, 'computed');
  await typeInto('#Edit2', '31');
  assert.deepEqual(await stale(), marked, 'a score edited');
  await page.click('#cmdCompute');
  assert.deepEqual(await stale(), current, 'computed again');
  await typeInto('#memoComments', 'other notes');
  assert.deepEqual(await stale(), marked, 'the notes edited');
  await page.click('#cmdCompute');
  await typeInto('#txtInput1', '81');
  await page.click('#cmdCompute');
  assert.deepEqual(await stale(), marked, 'a Compute that failed');
  await page.click('#cmdClearResults');
  assert.deepEqual(await stale(), current, 'cleared');
});

test('after Compute the results are announced and the focus is on their heading', async () => {
  // The same case twice: the second is announced again.
  const table = [cases[0], cases[0], { notes: '', test: emptyFields, retest: emptyFields }];
  await page.evaluate(() => {
    window.__announced = [];
    const region = document.getElementById('results-announcement');
    new MutationObserver(() => {
      if (region.textContent !== '') window.__announced.push(region.textContent);
    }).observe(region, { childList: true, characterData: true, subtree: true });
  });
  const announced = [];
  for (const c of table) {
    await enterCase(c);
    await page.click('#cmdCompute');
    const expected = engine.computeWorksheet(c.test, c.retest, c.notes, false).announcement;
    assert.ok(expected.length > 0);
    await page.waitForFunction((text) => document.getElementById('results-announcement')
                                 .textContent === text, { timeout: 2000 }, expected);
    assert.equal(await page.$eval('#results-announcement', (e) => e.getAttribute('role')), 'status');
    assert.equal(await focused(), 'results-heading');
    announced.push(expected);
  }
  assert.deepEqual(await page.evaluate(() => window.__announced), announced);
});

// The numbers of a report's result line, as printed: test, retest, T score and its limits,
// percent lower and its limits.
function printedNumbers(line) { return line.match(/-?\d+(\.\d+)?/g).slice(-8); }

test('on a 375 px phone every result shows with its limits, and the profile reads', async () => {
  await page.setViewport({ width: 375, height: 800 });
  try {
    const c = cases[2];
    await page.click('#cmdClearResults');
    await enterCase(c);
    await page.click('#cmdCompute');
    if (screenshotPath) {
      await page.screenshot({ path: screenshotPath.replace(/\.png$/, '-375.png'), fullPage: true });
    }
    const shown = await page.evaluate(() => {
      const box = document.getElementById('result-table-box');
      const inView = (e) => {
        const r = e.getBoundingClientRect();
        return r.width > 0 && r.left >= 0 && r.right <= window.innerWidth;
      };
      const svg = document.querySelector('#profile svg');
      return {
        box: [box.scrollWidth, box.clientWidth],
        page: [document.documentElement.scrollWidth, window.innerWidth],
        rows: [...document.querySelectorAll('#result-rows tr')].map((tr) => ({
          name: tr.querySelector('th').textContent,
          values: [...tr.querySelectorAll('td span')].map((e) => e.textContent),
          inView: [...tr.querySelectorAll('th, td span')].every(inView),
        })),
        textScale: svg.getBoundingClientRect().width / svg.viewBox.baseVal.width,
        fontSize: Number(svg.getAttribute('font-size')),
        svgTexts: [...svg.querySelectorAll('text')].every((t) => {
          const r = t.getBoundingClientRect();
          const s = svg.getBoundingClientRect();
          return r.left >= s.left - 0.5 && r.right <= s.right + 0.5;
        }),
      };
    });
    assert.ok(shown.box[0] <= shown.box[1], `the table scrolls: ${shown.box}`);
    assert.ok(shown.page[0] <= shown.page[1], `the page scrolls: ${shown.page}`);
    const lines = native(csvOf([c]), 'report').split('\n');
    const measures = engine.measures();
    assert.equal(shown.rows.length, 7);
    shown.rows.forEach((row, k) => {
      assert.equal(row.name, measures[k].reportName);
      const line = lines.find((l) => l.startsWith(` ${measures[k].reportName} `));
      const [, , t, tLow, tHigh, p, pLow, pHigh] = printedNumbers(line);
      assert.deepEqual(row.values, [t, `${tLow} to ${tHigh}`, p, `${pLow} to ${pHigh}`], row.name);
      assert.ok(row.inView, `${row.name} within the view`);
    });
    // The profile's text at no less than 12 px, none of it cut at the picture's edges.
    assert.ok(shown.fontSize * shown.textScale >= 12, `${shown.fontSize * shown.textScale} px`);
    assert.ok(shown.svgTexts, 'a text of the profile beyond its edges');
  } finally {
    await page.setViewport({ width: 1000, height: 900 });
  }
});

// Where the page's screenshots of a phone and a wide screen go: docs/ in the source tree keeps
// copies.
const layoutShot = (width) => screenshotPath?.replace(/\.png$/, `-${width}.png`);

test('at 320 px nothing scrolls sideways, the notes show whole lines and the profile\'s notes ' +
     'line fits', async () => {
  await page.setViewport({ width: 320, height: 800 });
  try {
    const c = { ...cases[2], notes: `${'Long notes '.repeat(20)}\nsecond line` };
    await page.click('#cmdClearResults');
    await enterCase(c);
    await page.click('#cmdCompute');
    const wholeLines = () => page.$eval('#memoComments', (e) => {
      const style = getComputedStyle(e);
      const lines = (e.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom)) /
                    parseFloat(style.lineHeight);
      return { lines, scrolled: e.scrollTop };
    });
    const collapsed = await wholeLines();
    assert.deepEqual(collapsed, { lines: 1, scrolled: 0 });
    await page.focus('#memoComments');
    assert.equal((await wholeLines()).lines, 4);
    await page.focus('#cmdCompute');
    const fit = await page.evaluate((caption) => {
      const svg = document.querySelector('#profile svg');
      const box = svg.getBoundingClientRect();
      const notes = [...svg.querySelectorAll('text')].find((t) => t.textContent.startsWith(caption));
      const wide = [...document.querySelectorAll('body *')].filter((e) => {
        // A list that scrolls in its own box may be wider within it.
        if (e.closest('.visually-hidden, [hidden]') || e.getClientRects().length === 0 ||
            e.parentElement?.closest('.batch-list')) return false;
        const r = e.getBoundingClientRect();
        return r.right > window.innerWidth + 0.5 || r.left < -0.5;
      }).map((e) => e.id || e.tagName);
      return { page: document.documentElement.scrollWidth - window.innerWidth, wide,
               notes: notes.textContent, inside: notes.getBoundingClientRect().right <= box.right };
    }, texts.notesCaption);
    assert.ok(fit.page <= 0, `the page scrolls sideways by ${fit.page} px`);
    assert.deepEqual(fit.wide, []);
    assert.ok(fit.inside, fit.notes);
    assert.ok(fit.notes.endsWith('\u2026'), fit.notes);
    if (screenshotPath) {
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.screenshot({ path: layoutShot(320), fullPage: true });
    }
  } finally {
    await page.setViewport({ width: 1000, height: 900 });
  }
});

test('at 1,280 px the worksheet stands beside the results, its entries in view after Compute',
     async () => {
  const layout = () => page.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect();
    const inView = (r) => r.top >= 0 && r.bottom <= window.innerHeight && r.left >= 0 &&
                          r.right <= window.innerWidth;
    const entries = [...document.querySelectorAll('input.score, #memoComments, #cmdCompute')];
    return { worksheet: rect('worksheet').toJSON(), results: rect('results').toJSON(),
             entries: entries.filter((e) => !inView(e.getBoundingClientRect())).map((e) => e.id),
             heading: inView(rect('results-heading')),
             page: document.documentElement.scrollWidth - window.innerWidth };
  });
  try {
    for (const [width, height] of [[1280, 800], [1200, 720]]) {
      await page.setViewport({ width, height });
      await page.click('#cmdClearResults');
      await enterCase(cases[2]);
      await page.click('#cmdCompute');
      // Computed twice: the report grew, and the entries are still where they were.
      await page.click('#cmdCompute');
      const shown = await layout();
      assert.ok(shown.worksheet.right <= shown.results.left, `${width}: side by side`);
      assert.deepEqual(shown.entries, [], `${width}: entries out of view`);
      assert.ok(shown.heading, `${width}: the results' heading`);
      assert.ok(shown.page <= 0, `${width}: scrolls sideways`);
      if (width === 1280 && screenshotPath) await page.screenshot({ path: layoutShot(1280) });
    }
    // Narrower, one under the other.
    await page.setViewport({ width: 1100, height: 900 });
    const stacked = await layout();
    assert.ok(stacked.worksheet.bottom <= stacked.results.top, 'stacked');
  } finally {
    await page.setViewport({ width: 1000, height: 900 });
  }
});

test('axe finds nothing serious in light, dark and 375 px views', async () => {
  const views = [
    { name: 'light', width: 1000, scheme: 'light' },
    { name: 'dark', width: 1000, scheme: 'dark' },
    { name: '375 px', width: 375, scheme: 'light' },
  ];
  await page.click('#cmdClearResults');
  await enterCase(cases[2]);
  await page.click('#cmdCompute');
  // A refused key's warning and the stale banner are on show too.
  await page.click('#txtInput1');
  await page.keyboard.press('End');
  await page.keyboard.type('x');
  await page.evaluate(axeSource);
  try {
    for (const view of views) {
      await page.setViewport({ width: view.width, height: 900 });
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: view.scheme }]);
      const found = await page.evaluate(async () => (await globalThis.axe.run(document))
        .violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
      assert.deepEqual(found, [], view.name);
    }
  } finally {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await page.setViewport({ width: 1000, height: 900 });
  }
});

test('Copy report puts the report on the clipboard, by the old way where there is no other',
     async () => {
  const table = [{ clipboard: true }, { clipboard: false }];
  for (const c of table) {
    await page.click('#cmdClearResults');
    await enterCase(cases[0]);
    await page.click('#cmdCompute');
    await page.evaluate((working) => {
      window.__copied = null;
      navigator.clipboard.writeText = working
        ? async (text) => { window.__copied = text; }
        : async () => { throw new Error('no clipboard'); };
      document.addEventListener('copy', (event) => {
        const area = document.activeElement;
        window.__copied = area.value.slice(area.selectionStart, area.selectionEnd);
      }, { once: true });
    }, c.clipboard);
    await page.click('#cmdCopy');
    await page.waitForFunction(() => document.getElementById('copy-status').textContent !== '');
    assert.equal(await page.evaluate(() => window.__copied), native(csvOf([cases[0]]), 'report'));
    assert.equal(await page.$eval('#copy-status', (e) => e.textContent), texts.reportCopied);
  }
});

test('leaving the page warns of a report not saved or copied', async () => {
  const warns = leaveWarns;
  await page.click('#cmdClearResults');
  assert.equal(await warns(), false, 'nothing shown');
  await enterCase(cases[0]);
  await page.click('#cmdCompute');
  assert.equal(await warns(), true, 'computed');
  await savePicker('saved');
  try {
    await page.click('#cmdSave');
    await reportStatus();
  } finally {
    await savePicker('browser');
  }
  assert.equal(await warns(), false, 'saved');
  await page.click('#cmdCompute');
  assert.equal(await warns(), true, 'computed again');
  await page.evaluate(() => {
    navigator.clipboard.writeText = async () => {};
    document.getElementById('copy-status').textContent = '';
  });
  await page.click('#cmdCopy');
  await page.waitForFunction(() => document.getElementById('copy-status').textContent !== '');
  assert.equal(await warns(), false, 'copied');
});

test('once ready, every field takes keys', async () => {
  assert.deepEqual(await page.$$eval('input.score, #memoComments',
                                     (all) => all.filter((e) => e.readOnly).map((e) => e.id)), []);
});

test('no element has a positive tab index', async () => {
  assert.deepEqual(await page.$$eval('[tabindex]', (all) => all.filter((e) => e.tabIndex > 0)
                                                         .map((e) => e.id)), []);
});

test('Tab goes through the fields in the worksheet\'s order, then the commands', async () => {
  await page.focus('#txtInput1');
  const seen = ['txtInput1'];
  for (let i = 0; i < 16; ++i) {
    await page.keyboard.press('Tab');
    seen.push(await focused());
  }
  assert.deepEqual(seen, [1, 2, 3, 4, 5, 6, 7].map((k) => `txtInput${k}`)
                         .concat([1, 2, 3, 4, 5, 6, 7].map((k) => `Edit${k}`),
                                 ['memoComments', 'cmdCompute', 'btnclearData']));
});

test('the notes grow with a second line or Enter and shrink when left', async () => {
  const height = () => page.$eval('#memoComments', (e) => e.getBoundingClientRect().height);
  const table = [
    { text: 'one short line', tall: false },
    { text: 'first\nsecond', tall: true },
    { text: 'x'.repeat(120), tall: true },  // wraps at the memo's width
  ];
  for (const c of table) {
    await typeInto('#memoComments', c.text);
    assert.equal(await height(), c.tall ? 70 : 25, c.text);
    await page.focus('#cmdCompute');
    assert.equal(await height(), 25, 'left');
  }
});

test('every command is reached with the Tab key', async () => {
  await page.focus('#txtInput1');
  const reached = new Set();
  for (let i = 0; i < 40; ++i) {
    await page.keyboard.press('Tab');
    reached.add(await focused());
  }
  for (const id of ['Edit7', 'memoComments', 'cmdCompute', 'btnclearData', 'btnNewCase',
                    'memoResults', 'cmdSave', 'cmdCopy', 'cmdPrint', 'cmdClearResults', 'batchFile',
                    'batchFormat', 'batchEncoding', 'batchSafeCells', 'cmdBatch', 'batchSkip',
                    'batchMissing', 'batchCarry']) {
    assert.ok(reached.has(id), id);
  }
});

test('on a tablet and in a dark scheme the page fits its width', async () => {
  await page.setViewport({ width: 768, height: 1024 });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  const fit = await page.evaluate(() => ({
    overflow: document.documentElement.scrollWidth - window.innerWidth,
    background: getComputedStyle(document.body).backgroundColor,
  }));
  assert.ok(fit.overflow <= 0, `overflows by ${fit.overflow}px`);
  assert.equal(fit.background, 'rgb(21, 23, 28)');
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  await page.setViewport({ width: 1000, height: 900 });
});

test('the folder form served over HTTP computes the same report', async () => {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                  '.svg': 'image/svg+xml', '.png': 'image/png' };
  let offline = false;
  const server = createServer((request, response) => {
    if (offline) {
      response.writeHead(503);
      response.end();
      return;
    }
    const name = new URL(request.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
    try {
      const body = readFileSync(join(webDir, 'site', name.replace(/\.\./g, '')));
      response.writeHead(200, { 'content-type': types[extname(name)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const single = page;
  try {
    page = await openPage(`${origin}/`);
    await enterCase(cases[0]);
    await page.click('#cmdCompute');
    assert.equal(await reportText(), native(csvOf([cases[0]]), 'report'));
    const csvPath = join(downloads, 'folder.csv');
    writeFileSync(csvPath, csvOf(cases));
    await (await page.$('#batchFile')).uploadFile(csvPath);
    await page.select('#batchFormat', 'report');
    await page.click('#cmdBatch');
    const bytes = await waitForDownload('folder-report.txt');
    assert.equal(bytes.toString('utf8'), native(csvOf(cases), 'report'));
    assert.equal(await page.evaluate(() => document.body.dataset.batchRunner), 'worker');
    // Installable: the manifest, and a service worker that caches the page's files under a
    // name with the program's version.
    const installed = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
      return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname), manifest };
    });
    assert.equal(installed.names.length, 1);
    assert.ok(installed.names[0].startsWith(`${texts.pageTitle}-${texts.version}-`), installed.names[0]);
    for (const name of ['/', '/index.html', '/app.js', '/norav_engine.wasm', '/style.css']) {
      assert.ok(installed.files.includes(name), name);
    }
    assert.equal(installed.manifest.name, texts.pageTitle);
    assert.equal(installed.manifest.start_url, './');
    // With the server gone the page starts and computes from the cache.
    offline = true;
    // The report not saved: leaving asks first (here, yes).
    const asked = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.type());
      dialog.accept();
    });
    await page.reload();
    assert.deepEqual(asked, ['beforeunload']);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    await page.click('#cmdClearResults');
    await enterCase(cases[1]);
    await page.click('#cmdCompute');
    assert.equal(await reportText(), native(csvOf([cases[1]]), 'report'));
    offline = false;
    assert.deepEqual(await page.evaluate(() => window.__violations ?? []), []);
    await page.close();
  } finally {
    page = single;
    server.close();
  }
  for (const url of requests.filter((u) => u.startsWith('http'))) {
    assert.ok(url.startsWith(`${origin}/`), url);
  }
});

test('the folder form opened from disk says it needs a web server', async () => {
  const p = await browser.newPage();
  try {
    await p.goto(pathToFileURL(join(webDir, 'site', 'index.html')).href);
    await p.waitForSelector('#message:not([hidden])', { timeout: 10000 });
    assert.equal(await p.$eval('#message', (e) => e.textContent), texts.needsServer);
    assert.match(texts.needsServer, /python3 -m http\.server/);
    assert.equal(await p.$eval('#cmdCompute', (e) => e.disabled), true);
    // Without its script a field takes no key that nothing would filter.
    assert.deepEqual(await p.$$eval('input.score, #memoComments', (all) => [
      ...new Set(all.map((e) => e.readOnly))]), [true]);
    // Registered over http(s) only.
    assert.equal(await p.evaluate(() => document.body.dataset.worker), undefined);
  } finally {
    await p.close();
  }
});

test('nothing but the page itself was requested, and no policy was violated', async () => {
  if (screenshotPath) {
    // The picture of the README: a fresh page, one case of all seven measures.
    const single = page;
    page = await openPage(pathToFileURL(join(webDir, 'norav.html')).href);
    await page.setViewport({ width: 820, height: 900 });
    await enterCase(cases[2]);
    await page.click('#cmdCompute');
    await page.evaluate(() => {
      document.getElementById('memoResults').scrollTop = 0;
      window.scrollTo(0, 0);
    });
    const bottom = await page.$eval('#results', (e) => e.getBoundingClientRect().bottom);
    await page.screenshot({ path: screenshotPath,
                            clip: { x: 0, y: 0, width: 820, height: Math.ceil(bottom) + 8 } });
    assert.deepEqual(await page.evaluate(() => window.__violations ?? []), []);
    await page.close();
    page = single;
  }
  assert.deepEqual(await page.evaluate(() => window.__violations ?? []), []);
  const outside = requests.filter((u) => !/^(file|data|blob):/.test(u) &&
                                         !u.startsWith('http://127.0.0.1:'));
  assert.deepEqual(outside, []);
  assert.ok(requests.some((u) => u.startsWith('file:')));
});
