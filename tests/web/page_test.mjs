// The page in Chromium (headless, driven by puppeteer-core): entries typed as a user types them,
// the report compared with the native batch scorer's, a bad entry's message and focus, the
// profile's markers against the T scores, Save report's bytes, the batch scorer on a chosen file
// (split between workers, cancelled, refusing binary files), print, keyboard reach, and that the
// page asks the network for nothing.
// Usage: node page_test.mjs <web build folder> <native norav-score> [screenshot.png]

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

import { batchFile } from './batch_file.mjs';
import { cases, csvOf as sharedCsvOf, nativeOutput } from './cases.mjs';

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

async function openPage(url) {
  const p = await browser.newPage();
  await p.setViewport({ width: 1000, height: 900 });
  p.on('request', (request) => requests.push(request.url()));
  await p.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation',
                              (e) => { window.__violations = [...(window.__violations ?? []), `${e.violatedDirective} ${e.blockedURI}`]; });
  });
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
const focused = () => page.evaluate(() => document.activeElement?.id ?? '');

before(async () => {
  downloads = mkdtempSync(join(tmpdir(), 'norav-web-'));
  browser = await puppeteer.launch({
    executablePath: process.env.PUPPETEER_EXECUTABLE_PATH || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--disable-default-apps'],
  });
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
  const rows = native(csvOf([c]), 'csv').trim().split('\n')[1].split(',');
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
    const [tscore, low, high] = rows.slice(5 + 8 * k, 8 + 8 * k).map(Number);
    assert.ok(drawn.markers[k], `marker of measure ${k + 1}`);
    assert.ok(Math.abs(drawn.markers[k].centre - xOf(tscore)) < 0.01, `T of measure ${k + 1}`);
    assert.ok(Math.abs(drawn.markers[k].low - xOf(low)) < 0.01, `low limit of ${k + 1}`);
    assert.ok(Math.abs(drawn.markers[k].high - xOf(high)) < 0.01, `high limit of ${k + 1}`);
  }
});

test('a far-out value is an arrow at the axis end with its number; the others keep their room',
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
      beyond: [...g.querySelectorAll('g.beyond')].map((b) => ({
        side: b.dataset.side, text: b.querySelector('text').textContent,
        tip: Math.min(...b.querySelector('polygon.arrow').getAttribute('points').split(' ')
                         .map((p) => Number(p.split(',')[0]))),
      })),
    })),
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
  assert.deepEqual(speed.beyond.map((b) => [b.side, b.text]), [['below', '-89']]);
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
  ];
  for (const c of table) {
    await page.click('#cmdClearResults');
    await enterCase(cases[1]);
    await typeInto(c.field, c.text);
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
  assert.equal(await messageText(), 'INPUT ERROR\n\nEnter numeric data only.');
  await typeInto('#Edit3', '1234567');
  assert.equal(await page.$eval('#Edit3', (e) => e.value), '123456');
  assert.equal(await messageText(), 'Maximum length of input is 6 characters.');
  assert.deepEqual(await page.$eval('#Edit3', (e) => [e.selectionStart, e.selectionEnd]), [0, 6]);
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
                 'btnclearData', 'results-heading', 'cmdSave', 'cmdPrint', 'cmdClearResults']
        .map(text),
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
                                    texts.resultsHeading, texts.saveReport, texts.print,
                                    texts.clearResults]);
  assert.deepEqual(shown.rows, engine.measures().map((m) => m.caption));
});

// What a field holds and the last message shown after typing a text key by key, as the engine's
// key filter and length limit have it: a key the filter refuses is dropped with its warning; a
// text over the limit is cut, selected (so that the next key replaces it) and warned of.
function typedByEngine(typed) {
  let value = '';
  let selected = false;
  let message = '';
  for (const c of typed) {
    if (!engine.keyAdmitted(c.charCodeAt(0))) {
      message = texts.numericOnlyWarning;
      continue;
    }
    value = selected ? c : value + c;
    selected = false;
    const kept = engine.fieldWithinLength(value);
    if (kept !== value) {
      value = kept;
      selected = true;
      message = texts.lengthWarning;
    }
  }
  return { value, message };
}

// Typed texts of one field: what the field keeps and the message shown, after typing and after
// Compute, against the engine's key filter, length limit and checkField.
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
    assert.equal(await messageText(), lines(expected.message), typed);
    await page.click('#cmdCompute');
    const check = engine.checkField(expected.value, k);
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

// Pastes a text into the notes through the clipboard, as a user pastes.
async function pasteIntoNotes(text) {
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
  await page.focus('#memoComments');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyV', { commands: ['Paste'] });
  await page.keyboard.up('Control');
}

// Notes typed, then a text pasted at their end: what the box keeps, the count under it, its
// height and the note lines of the report, against the engine's notesInsertion, notesLength and
// notesLines.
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
    if (pasted !== '') await pasteIntoNotes(pasted);
    const expected = typed + engine.notesInsertion(typed, '', pasted, false);
    const value = await page.$eval('#memoComments', (e) => e.value);
    assert.equal(value, expected, name);
    assert.ok(engine.notesLength(value) <= texts.notesMaxLength, name);
    const count = await page.$eval('#notes-limit', (e) => e.textContent);
    assert.equal(count, engine.notesCountText(value), name);
    assert.ok(count.startsWith(`${engine.notesLength(value)} of ${texts.notesMaxLength} `), name);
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

test('Save report downloads the report text with CR LF between lines', async () => {
  await page.click('#cmdClearResults');
  await enterCase(cases[0]);
  await page.click('#cmdCompute');
  await page.click('#cmdSave');
  const bytes = await waitForDownload('NORAV_Zorevudo report.txt');
  assert.equal(bytes.toString('latin1'),
               native(csvOf([cases[0]]), 'report').replace(/\n/g, '\r\n'));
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
function nativeBytes(bytes, format) {
  const run = spawnSync(nativeScorer, ['--format', format, '--threads', '1'],
                        { input: bytes, maxBuffer: 1 << 28 });
  if (run.error) throw run.error;
  return { out: run.stdout, err: run.stderr.toString('utf8') };
}

// Two CSV outputs cell by cell, as bytes: the browser's long double is wider than the native
// one, so a 17-digit number may differ in its last digits, and a confidence limit, where its
// search stops within its tolerance, by up to 1e-8 relative (seen: 1.2e-9 among 5,000 rows);
// every other cell, the Windows-1252 bytes of a carried cell among them, must be the same.
function assertSameCsvBytes(actual, expected) {
  const a = actual.toString('latin1').split('\n');
  const e = expected.toString('latin1').split('\n');
  assert.equal(a.length, e.length, 'rows');
  for (let r = 0; r < e.length; ++r) {
    if (a[r] === e[r]) continue;
    const ac = a[r].split(',');
    const ec = e[r].split(',');
    assert.equal(ac.length, ec.length, `cells of row ${r}`);
    for (let c = 0; c < ec.length; ++c) {
      if (ac[c] === ec[c]) continue;
      const x = Number(ac[c]);
      const y = Number(ec[c]);
      assert.ok(ac[c] !== '' && Number.isFinite(x) && Number.isFinite(y) &&
                    Math.abs(x - y) <= 1e-8 * Math.max(1, Math.abs(x), Math.abs(y)),
                `row ${r} cell ${c}: ${ac[c]} against ${ec[c]}`);
    }
  }
}

async function chooseFile(name, bytes, format, workers) {
  const path = join(downloads, name);
  writeFileSync(path, bytes);
  await (await page.$('#batchFile')).uploadFile(path);
  await page.select('#batchFormat', format);
  await page.evaluate((n) => { document.body.dataset.batchWorkers = n; }, String(workers));
}

const batchStatus = () => page.$eval('#batchStatus', (e) => e.textContent);
const batchEnded = () => page.waitForFunction(
    () => document.body.dataset.batchRunning === undefined, { timeout: 60000, polling: 20 });

// 5,000 rows split between two workers: notes over two lines, a Windows-1252 carried cell,
// a rejected row every 997.
const longFile = batchFile(5000, engine.measures());

test('a file split between two workers downloads what the native scorer writes', async () => {
  // The same engine on the whole file at once: splitting must change no byte.
  const pieces = [];
  const whole = engine.scoreCsvBytes(new Uint8Array(longFile), 'csv', 0, 0, null,
                                     (view) => pieces.push(Buffer.from(view)));
  assert.equal(whole.status, 1);
  for (const format of ['report', 'csv']) {
    await chooseFile('long.csv', longFile, format, 2);
    await page.click('#cmdBatch');
    await batchEnded();
    const name = format === 'report' ? 'long-report.txt' : 'long-scored.csv';
    const bytes = await waitForDownload(name);
    rmSync(join(downloads, name));
    const native = nativeBytes(longFile, format);
    if (format === 'report') {
      assert.ok(bytes.equals(native.out), 'the report byte for byte');
    } else {
      assert.ok(bytes.equals(Buffer.concat(pieces)), 'the split file as the whole');
      assertSameCsvBytes(bytes, native.out);
    }
    assert.equal(await page.evaluate(() => document.body.dataset.batchRunner), 'worker');
    assert.ok((await batchStatus()).endsWith(engine.batchCountsText(5000, 5)), await batchStatus());
    // The rejected rows listed one a line with their line, id and column apart, as the native
    // scorer tells them (in the report format, on standard error), the second range's included.
    const listed = await page.$$eval('#batchRejectedRows tr', (rows) => rows.map(
        (row) => [...row.cells].map((cell) => cell.textContent)));
    const told = nativeBytes(longFile, 'report').err.split('\n')
        .filter((line) => line.startsWith('norav-score: line '));
    assert.deepEqual(listed.map(([line, id, column, message]) =>
                         `norav-score: line ${line}, id ${id}, ${column}: ${message}`), told);
    assert.equal(await page.$eval('#batchRejected', (e) => e.hidden), false);
    await page.click('#batchRejectedDownload');
    const rejected = await waitForDownload('long-rejected.csv');
    rmSync(join(downloads, 'long-rejected.csv'));
    assert.equal(rejected.toString('utf8').split('\n').filter(Boolean).length, 1 + told.length);
    assert.ok(!(await batchStatus()).includes('norav-score'));
  }
});

test('Score is disabled while a run lasts, and Cancel stops it at any time', async () => {
  const shown = (id) => page.$eval(id, (e) => !e.hidden && !e.disabled);
  for (const when of ['at once', 'while scoring']) {
    await chooseFile('stopped.csv', longFile, 'csv', 2);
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

test('a picture or a workbook named .csv is refused, not scored into rows', async () => {
  const table = [
    { name: 'photo.csv', bytes: Buffer.concat([Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'),
                                               Buffer.alloc(2000, 7)]),
      says: /^Not scored: the file is not text but a binary file/ },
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
  }
  await new Promise((r) => setTimeout(r, 300));
  for (const c of table) {
    assert.ok(!readdirSync(downloads).includes(c.name.replace('.csv', '-scored.csv')), c.name);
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
  for (const id of ['Edit7', 'memoComments', 'cmdCompute', 'btnclearData', 'memoResults',
                    'cmdSave', 'cmdPrint', 'cmdClearResults', 'batchFile', 'batchFormat',
                    'cmdBatch']) {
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
                  '.wasm': 'application/wasm' };
  const server = createServer((request, response) => {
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
