// The page's controls of ids, visits and the long form in Chromium, against norav-score with the
// matching options on the same files: the table of option cases that every front end runs
// (tests/options/options.json), a longitudinal export with a row per visit, the long form read
// back, and the ids repeated or empty counted over a file split between workers.
// Usage: node page_options_test.mjs <web build folder> <native norav-score>

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from './browser.mjs';
import { assertSameCsv, nativeBytes as sharedNativeBytes } from './cases.mjs';
import { inCommandLineWords, wordings } from './wordings.mjs';

const [webDirArg, nativeScorer] = process.argv.slice(2);
const webDir = resolve(webDirArg);
const createNoravEngine = createRequire(import.meta.url)(join(webDir, 'site', 'norav_engine.js'));
const engine = await createNoravEngine({
  wasmBinary: readFileSync(join(webDir, 'site', 'norav_engine.wasm')),
});
const texts = engine.texts();
const optionCases =
  JSON.parse(readFileSync(new URL('../options/options.json', import.meta.url), 'utf8')).cases;

let browser;
let page;
let downloads;

before(async () => {
  downloads = mkdtempSync(join(tmpdir(), 'norav-web-options-'));
  browser = await launchBrowser([], 'chromium');
  page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 900 });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(pathToFileURL(join(webDir, 'norav.html')).href);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
});

after(async () => {
  await browser?.close();
  rmSync(downloads, { recursive: true, force: true });
});

const nativeBytes = (bytes, format, options = []) =>
  sharedNativeBytes(nativeScorer, bytes, format, options);

async function waitForDownload(name) {
  for (let i = 0; i < 200; ++i) {
    if (readdirSync(downloads).includes(name)) return readFileSync(join(downloads, name));
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no download ${name}; have ${readdirSync(downloads)}`);
}

async function typeInto(selector, text) {
  await page.$eval(selector, (e) => { e.value = ''; });
  if (text !== '') await page.type(selector, text);
}

const noControls = { skip: '0', missing: '', carry: '', id: '', visit: '', testVisit: '',
                     retestVisits: '', reportId: false, safe: false, encoding: '' };

// A file scored on the page with the controls given (noControls for the rest), split between
// workers scorers when it is long enough: the status, what it downloaded (null when nothing),
// the rejected rows, how many scorers it had and the notes on the run.
async function scoreOnPage(name, bytes, format, controls = {}, workers = 1) {
  const c = { ...noControls, ...controls };
  const path = join(downloads, name);
  writeFileSync(path, bytes);
  await (await page.$('#batchFile')).uploadFile(path);
  await page.select('#batchFormat', format);
  await page.select('#batchEncoding', c.encoding);
  for (const [id, value] of [['#batchSkip', c.skip], ['#batchMissing', c.missing],
                             ['#batchCarry', c.carry], ['#batchIdColumn', c.id],
                             ['#batchVisitColumn', c.visit], ['#batchTestVisit', c.testVisit],
                             ['#batchRetestVisits', c.retestVisits]]) {
    await typeInto(id, value);
  }
  await page.evaluate((reportId, safe, n) => {
    document.getElementById('batchReportId').checked = reportId;
    document.getElementById('batchSafeCells').checked = safe;
    document.body.dataset.batchWorkers = n;
    document.body.dataset.batchComputers = n;
    delete document.body.dataset.batchScorers;
  }, c.reportId, c.safe, String(workers));
  await page.click('#cmdBatch');
  await page.waitForFunction(() => document.body.dataset.batchRunning === undefined,
                             { timeout: 60000, polling: 20 });
  const status = await page.$eval('#batchStatus', (e) => e.textContent);
  const result = name.replace(/\.csv$/, format === 'report' ? '-report.txt' : '-scored.csv');
  let out = null;
  if (!status.startsWith('Not scored')) {
    out = await waitForDownload(result);
    rmSync(join(downloads, result));
  }
  const rejected = await page.$$eval('#batchRejectedRows tr', (rows) => rows.map(
      (row) => [...row.cells].map((cell) => cell.textContent)));
  const scorers = await page.evaluate(() => document.body.dataset.batchScorers);
  const notes = await page.$$eval('#batchNotes li', (items) => items.map((i) => i.textContent));
  return { status, out, rejected, scorers, notes };
}

// A CSV output of the page in norav-score's words: each message's remedy, which names a control
// of the page, naming the option instead (as a quoted cell holds either).
function inCommandLineCsv(bytes) {
  let text = bytes.toString('utf8');
  for (const row of wordings.filter((r) => r.page !== '')) {
    text = text.split(row.page.replace(/"/g, '""')).join(row.cli.replace(/"/g, '""'));
  }
  return Buffer.from(text);
}

// The page's output held to norav-score's: a report byte for byte, a CSV within tolerance.
function assertSameOutput(format, actual, expected, what) {
  if (format === 'report') {
    assert.equal(actual.toString('utf8'), expected.toString('utf8'), `${what}: the report`);
  } else {
    assertSameCsv(inCommandLineCsv(actual), expected, 1e-8);
  }
}

// The rejected rows as norav-score tells them on standard error.
const nativeRejected = (err) => err.split('\n').filter((l) => /^norav-score: line \d+, id /.test(l));
const pageRejected = (rows) => rows.map(([line, id, column, message]) =>
  `norav-score: line ${line}, id ${id}, ${column ? `${column}: ` : ''}${inCommandLineWords(message)}`);

// An option case's options as the page's controls, or why the page has no control for them.
// The command line's arguments are the table's: -- and the name with - for _, a list repeated,
// true the flag alone.
const listOf = (value) => (Array.isArray(value) ? value : [value]).map(String);
const encodings = engine.batchEncodings().map((e) => e.name);
const controlOf = {
  na: (v, c) => {
    if (!listOf(v).every((code) => !code.includes(',') && code.trim() === code)) return false;
    c.missing = listOf(v).join(', ');
    return true;
  },
  carry: (v, c) => { c.carry = listOf(v).join(', '); return true; },
  id: (v, c) => { c.id = String(v); return true; },
  skip: (v, c) => { c.skip = String(v); return true; },
  encoding: (v, c) => { c.encoding = v; return encodings.includes(v); },
  long: (v, c) => { c.long = v === true; return true; },
  visit: (v, c) => { c.visit = String(v); return true; },
  test_visit: (v, c) => { c.testVisit = String(v); return true; },
  retest_visit: (v, c) => { c.retestVisits = listOf(v).join(', '); return true; },
  report_id: (v, c) => { c.reportId = v === true; return true; },
  safe_cells: (v, c) => { c.safe = v === true; return true; },
};
function pageControls(optionCase) {
  if (optionCase.workbook) return { why: 'a workbook, which the page does not read' };
  const controls = {};
  for (const [name, value] of Object.entries(optionCase.options)) {
    if (!controlOf[name]) return { why: `no control for ${name}` };
    if (!controlOf[name](value, controls)) return { why: `no control for ${name} ${value}` };
  }
  return { controls };
}
function cliArgs(options) {
  return Object.entries(options).flatMap(([name, value]) => {
    const flag = `--${name.replace(/_/g, '-')}`;
    if (value === true) return [flag];
    return listOf(value).flatMap((v) => [flag, v]);
  });
}
// A case's file in its encoding, as the table's other runners write it.
function inputBytes(optionCase) {
  const encoding = optionCase.input_encoding ?? 'utf-8';
  const run = spawnSync('python3', ['-c', 'import sys; sys.stdout.buffer.write(sys.stdin.read().encode(sys.argv[1]))',
                                    encoding], { input: optionCase.input });
  assert.equal(run.status, 0, run.stderr?.toString());
  return run.stdout;
}

test('the table of option cases scores on the page as norav-score with its options', async () => {
  const skipped = [];
  let run = 0;
  for (const optionCase of optionCases) {
    const { controls, why } = pageControls(optionCase);
    if (!controls) {
      skipped.push(`${optionCase.name}: ${why}`);
      continue;
    }
    ++run;
    const bytes = inputBytes(optionCase);
    const args = cliArgs(optionCase.options);
    // A case of the report's holds lines that it must hold; the others are both formats'.
    const formats = controls.long ? ['long'] : optionCase.report ? ['report'] : ['csv', 'report'];
    for (const format of formats) {
      const what = `${optionCase.name} (${format})`;
      const native = nativeBytes(bytes, format === 'long' ? 'csv' : format, args);
      const onPage = await scoreOnPage('case.csv', bytes, format, controls);
      if (optionCase.refused !== undefined) {
        assert.equal(native.status, 2, `${what}: ${native.err}`);
        assert.equal(onPage.out, null, what);
        assert.ok(onPage.status.includes(optionCase.refused), `${what}: ${onPage.status}`);
        assert.doesNotMatch(onPage.status, /(^|[\s(])--[a-z]/, what);
        break;
      }
      assert.ok(native.status < 2, `${what}: ${native.err}`);
      assert.ok(onPage.out, `${what}: ${onPage.status}`);
      assertSameOutput(format, onPage.out, native.out, what);
      if (optionCase.report) {
        const lines = onPage.out.toString('utf8').split(/\r?\n/);
        for (const want of optionCase.expect_lines) assert.ok(lines.includes(want), `${what}: ${want}`);
      }
      if (format !== 'report') {
        assert.deepEqual(pageRejected(onPage.rejected), nativeRejected(native.err), what);
      }
    }
  }
  console.log(`# ${run} option cases run on the page; skipped, the page having no control:\n#   ` +
              skipped.join('\n#   '));
  assert.ok(run >= optionCases.length / 2, `${run} cases run`);
});

// A longitudinal export as a study's data system writes it: a row per person and visit, the
// measure columns named by the measure alone. P2 has no baseline, P3 the first follow-up twice;
// enough people that a file of this kind would be split between the workers.
function longitudinalExport(people) {
  const lines = ['record_id,redcap_event_name,site,story_immediate,list_learning,speed_info'];
  for (let i = 1; i <= people; ++i) {
    const score = (k, visit) => (i * 7 + k * 3 + visit * 5) % 40 + 10;
    const visits = i === 2 ? [1, 2] : i === 3 ? [0, 1, 1, 2] : [0, 1, 2];
    for (const v of visits) {
      const event = ['baseline_arm_1', 'followup_1_arm_1', 'followup_2_arm_1'][v];
      lines.push(`P${i},${event},${i % 3 === 0 ? 'B' : 'A'},${score(1, v)},${score(2, v)},` +
                 `${i % 11 === 0 ? '' : score(3, v)}`);
    }
  }
  return Buffer.from(`${lines.join('\n')}\n`);
}

test('a longitudinal export is paired by visit as norav-score --visit pairs it, scored whole',
     async () => {
  const bytes = longitudinalExport(3000);
  const visits = { id: 'record_id', visit: 'redcap_event_name', testVisit: 'baseline_arm_1',
                   retestVisits: 'followup_1_arm_1, followup_2_arm_1' };
  const args = ['--id', 'record_id', '--visit', 'redcap_event_name', '--test-visit',
                'baseline_arm_1', '--retest-visit', 'followup_1_arm_1', '--retest-visit',
                'followup_2_arm_1'];
  for (const [format, controls, extra] of [['csv', visits, []], ['report', visits, []],
                                           ['report', { ...visits, reportId: true }, ['--report-id']],
                                           ['csv', { ...visits, retestVisits: '' }, []]]) {
    const what = `${format} ${JSON.stringify(controls)}`;
    const cli = controls.retestVisits === '' ? args.slice(0, 6) : args;
    const native = nativeBytes(bytes, format, [...cli, ...extra]);
    assert.equal(native.status, 1, `${what}: ${native.err}`);
    // Asked for two scorers, the page scores the file whole on one, as pairing needs.
    const onPage = await scoreOnPage('visits.csv', bytes, format, controls, 2);
    assert.ok(onPage.out, `${what}: ${onPage.status}`);
    assert.equal(onPage.scorers, '1', what);
    assert.ok(onPage.notes.includes(texts.batchWholeNote), what);
    assertSameOutput(format, onPage.out, native.out, what);
    assert.deepEqual(pageRejected(onPage.rejected), nativeRejected(native.err), what);
    assert.match(onPage.status, /some rows were rejected/, what);
    if (extra.length > 0) assert.match(onPage.out.toString('utf8'), / User's Notes: Id: P1\r?\n/);
  }
  // The person without the test visit and the visit given twice, each told and never guessed;
  // a run asked of one worker is not said to be scored whole.
  const onPage = await scoreOnPage('visits.csv', bytes, 'csv', visits);
  assert.ok(!onPage.notes.includes(texts.batchWholeNote));
  const messages = onPage.rejected.map(([, id, , message]) => `${id}: ${message}`);
  assert.ok(messages.some((m) => /^P2: .*no row of the test visit/.test(m)), messages.join('\n'));
  assert.ok(messages.some((m) => /^P3: .*2 rows of visit "followup_1_arm_1"/.test(m)));
  // Joined back to the long rows by id and visit: one output row per row of a follow-up.
  const rows = onPage.out.toString('utf8').trim().split('\n').slice(1)
      .map((line) => line.split(',').slice(0, 2).join(','));
  const followUps = bytes.toString('utf8').trim().split('\n').slice(1)
      .filter((line) => !line.includes(',baseline_arm_1,'))
      .map((line) => line.split(',').slice(0, 2).join(','));
  assert.deepEqual(rows, followUps);
});

test('the visit controls say what they lack in the page\'s words, and the scorer\'s refusals ' +
     'name its controls', async () => {
  const bytes = longitudinalExport(4);
  const without = await scoreOnPage('visits.csv', bytes, 'csv', { testVisit: 'baseline_arm_1' });
  assert.equal(without.status, engine.batchStatusText(
      'notScored', 'visits.csv', false, engine.batchVisits('', '', 'baseline_arm_1', '', false)));
  assert.match(without.status, new RegExp(`${texts.batchTestVisit} and ${texts.batchRetestVisits} ` +
                                          `need a ${texts.batchVisitColumn}`));
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'batchVisitColumn');
  for (const [controls, options, words] of [
    [{ id: 'record_id', visit: 'event' }, ['--id', 'record_id', '--visit', 'event', '--test-visit', 'x'],
     null],
    [{ id: 'record_id', visit: 'redcap_event_name', testVisit: 'baseline' },
     ['--id', 'record_id', '--visit', 'redcap_event_name', '--test-visit', 'baseline'],
     'the test visit "baseline" is in no row'],
    [{ visit: 'redcap_event_name', testVisit: 'baseline_arm_1' },
     ['--visit', 'redcap_event_name', '--test-visit', 'baseline_arm_1'], 'the id column "id"'],
  ]) {
    const onPage = await scoreOnPage('visits.csv', bytes, 'csv', controls);
    assert.equal(onPage.out, null, onPage.status);
    assert.doesNotMatch(onPage.status, /(^|[\s(])--[a-z]/);
    if (words === null) continue;
    const native = nativeBytes(bytes, 'csv', options);
    assert.equal(native.status, 2);
    assert.ok(native.err.includes(words) && onPage.status.includes(words), onPage.status);
  }
});

test('the long form is read back whole and written in the long form, as norav-score does',
     async () => {
  // The long output of a file with a carried column and notes, scored again.
  const lines = ['id,site,notes,story_immediate_test,story_immediate_retest,speed_info_test,speed_info_retest'];
  for (let i = 1; i <= 6000; ++i) {
    lines.push(`P${i},${i % 2 ? 'A' : 'B'},${i % 9 === 0 ? '"seen, twice"' : ''},${i % 50},` +
               `${(i * 3) % 50},${i % 13 === 0 ? '' : 40 + (i % 60)},${40 + ((i * 7) % 60)}`);
  }
  const wide = Buffer.from(`${lines.join('\n')}\n`);
  const long = nativeBytes(wide, 'csv', ['--long']);
  assert.equal(long.status, 0, long.err);
  for (const format of ['csv', 'long', 'report']) {
    const native = nativeBytes(long.out, format === 'long' ? 'csv' : format,
                               format === 'long' ? ['--long'] : []);
    assert.ok(native.status < 2, native.err);
    const onPage = await scoreOnPage('long.csv', long.out, format, {}, 2);
    assert.ok(onPage.out, onPage.status);
    assert.equal(onPage.scorers, '1', format);
    assertSameOutput(format, onPage.out, native.out, `long read back (${format})`);
  }
  // Scored again, the long form gives the same long form.
  const again = await scoreOnPage('long.csv', long.out, 'csv', {}, 2);
  assertSameCsv(again.out, long.out, 1e-8);
  // The long output of a split file is the native one too.
  const split = await scoreOnPage('wide.csv', wide, 'long', {}, 2);
  assert.equal(split.scorers, '2');
  assertSameCsv(split.out, long.out, 1e-8);
});

test('ids repeated and empty are counted over the whole file, split or not, as norav-score ' +
     'counts them', async () => {
  // Ids repeated within each range and across the two, and rows without an id.
  const lines = ['id,story_immediate_test,story_immediate_retest'];
  for (let i = 1; i <= 6000; ++i) {
    const id = i % 1000 === 0 ? '' : i > 5990 ? `P${i - 5900}` : i % 2000 === 7 ? `P${i - 1}` : `P${i}`;
    lines.push(`${id},${i % 50},${(i * 3) % 50}`);
  }
  const bytes = Buffer.from(`${lines.join('\n')}\n`);
  const native = nativeBytes(bytes, 'csv');
  const summary = native.err.split('\n').find((l) => / rows? read/.test(l)) ?? native.err;
  const counted = summary.match(/; (\d+) ids? on more than one row \(([^)]*)\); (\d+) scored rows? without an id/);
  assert.ok(counted, summary);
  const [, repeated, named, empty] = counted;
  for (const workers of [1, 2]) {
    const onPage = await scoreOnPage('ids.csv', bytes, 'csv', {}, workers);
    assert.equal(onPage.scorers, String(workers));
    assert.ok(onPage.status.includes(engine.batchIdsText(Number(repeated),
                                                         named.replace(/, \.\.\.$/, '').split(', '),
                                                         Number(empty))),
              `${workers}: ${onPage.status} against ${summary}`);
    assert.match(onPage.status, new RegExp(`${repeated} ids stand on more than one row: P`));
  }
});

test('the controls of ids and visits have the engine\'s captions and hints', async () => {
  const shown = await page.evaluate(() => ['batchIdColumn', 'batchVisitColumn', 'batchTestVisit',
                                           'batchRetestVisits', 'batchReportId'].map((id) => {
    const input = document.getElementById(id);
    return [document.querySelector(`label[for="${id}"]`).textContent,
            document.getElementById(input.getAttribute('aria-describedby')).textContent];
  }));
  assert.deepEqual(shown, [[texts.batchIdColumn, texts.batchIdColumnHint],
                           [texts.batchVisitColumn, texts.batchVisitColumnHint],
                           [texts.batchTestVisit, texts.batchTestVisitHint],
                           [texts.batchRetestVisits, texts.batchRetestVisitsHint],
                           [texts.batchReportId, texts.batchReportIdNote]]);
  assert.equal(await page.$eval('#batch-visits-caption', (e) => e.textContent), texts.batchVisits);
  assert.equal(await page.$eval('#batch-format-long', (e) => e.textContent), texts.batchLongFormat);
});
