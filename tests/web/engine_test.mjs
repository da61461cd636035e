// The WebAssembly engine under node against the native batch scorer: on every case of the
// table, the report of a worksheet Compute is byte-identical to `norav-score --format report`
// on the same entries, and the engine's own batch scorer writes the native bytes in both
// formats. Usage: node engine_test.mjs <web build folder> <native norav-score>

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { test } from 'node:test';

import { batchFile } from './batch_file.mjs';
import { assertSameCsv, cases, nativeBytes, csvOf as sharedCsvOf, fieldChecked,
         nativeOutput } from './cases.mjs';
import { inCommandLineWords, wordings } from './wordings.mjs';

const [webDir, nativeScorer] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const createNoravEngine = require(resolve(webDir, 'site', 'norav_engine.js'));
const engine = await createNoravEngine({
  wasmBinary: readFileSync(join(webDir, 'site', 'norav_engine.wasm')),
});
const measures = engine.measures();

const keys = measures.map((m) => m.key);
const csvOf = (list) => sharedCsvOf(list, keys);
const native = (csv, format) => nativeOutput(nativeScorer, csv, format);

// What the page's report area holds after computing the cases in turn.
function computedInTurn(list) {
  let text = '';
  for (const c of list) {
    const result = engine.computeWorksheet(c.test, c.retest, c.notes, text.length > 0);
    assert.equal(result.ok, true, result.error ?? result.message);
    text += result.lines.map((line) => `${line}\n`).join('');
  }
  return text;
}

test('the build prints the published examples as it must', () => {
  assert.equal(engine.selfTest(), '');
});

for (const c of cases) {
  test(`report of one Compute equals the native one: ${c.name}`, () => {
    assert.equal(computedInTurn([c]), native(csvOf([c]), 'report'));
  });
}

test('reports accumulate as in the viewer, the rule between them', () => {
  assert.equal(computedInTurn(cases), native(csvOf(cases), 'report'));
});

test('the batch scorer in the engine writes what the native one writes', () => {
  const csv = csvOf(cases);
  const report = scoreBytes(Buffer.from(csv), 'report');
  assert.equal(report.status, 0, report.messages.join('\n'));
  assert.equal(report.output.toString('utf8'), native(csv, 'report'));
  const rows = scoreBytes(Buffer.from(csv), 'csv');
  assert.equal(rows.status, 0, rows.messages.join('\n'));
  assertSameCsv(rows.output.toString('utf8'), native(csv, 'csv'));
});

test('with a progress callback the output is the same and the run ends with a last value', () => {
  const csv = csvOf(cases);
  const values = [];
  const pieces = [];
  const result = engine.scoreCsvBytes(Buffer.from(csv), 'report', false, 0, 0,
                                      (value) => values.push(value),
                                      (view) => pieces.push(Buffer.from(view)));
  assert.equal(Buffer.concat(pieces).toString('utf8'), native(csv, 'report'));
  assert.deepEqual(result.messages, []);
  // Progress comes as values, the last when the run ends: every row done, the whole input read.
  assert.ok(values.length >= 1);
  const last = values.at(-1);
  assert.equal(last.done, true);
  assert.equal(last.rows, cases.length);
  assert.equal(last.totalBytes, Buffer.byteLength(csv));
  assert.equal(last.bytesRead, last.totalBytes);
  for (const value of values) {
    assert.deepEqual(Object.keys(value).sort(),
                     ['bytesRead', 'done', 'rows', 'rowsPerSecond', 'seconds', 'secondsLeft',
                      'totalBytes']);
    assert.ok(Number.isFinite(value.seconds) && value.seconds >= 0);
  }
  assert.equal(values.filter((value) => value.done).length, 1);
});

test('rejected rows and bad headers as the native scorer reports them', () => {
  const bad = csvOf([{ notes: '', test: ['81', '', '', '', '', '', ''],
                       retest: ['', '', '', '', '', '', ''] }, cases[0]]);
  const result = scoreBytes(Buffer.from(bad), 'csv');
  assert.equal(result.status, 1);
  assertSameCsv(result.output.toString('utf8'), native(bad, 'csv'));
  // Other columns are carried through; a misspelt score column stops the run.
  const header = scoreBytes(Buffer.from('id,story_imediate_test\n1,2\n'), 'csv');
  assert.equal(header.status, 2);
  assert.match(header.messages.join('\n'), /story_imediate_test.*story_immediate_test/);
  assert.equal(header.output.length, 0);
});

// The engine on bytes, with its output in pieces.
function scoreBytes(bytes, format, line = 0, skip = 0, safe = false) {
  const pieces = [];
  const run = engine.scoreCsvBytes(bytes, format, safe, line, skip, null,
                                   (view) => pieces.push(Buffer.from(view)));
  return { ...run, output: Buffer.concat(pieces) };
}

// A file's bytes (or a function reading them) decoded as the page's splitter decodes them: its
// pieces of UTF-8 text joined (bytes), which the engine holds too.
function decode(source, encoding) {
  const chunks = [];
  const decoded = engine.batchText(source, encoding, (chunk) => chunks.push(Buffer.from(chunk)));
  const bytes = Buffer.concat(chunks);
  if (decoded.ok) assert.equal(decoded.size, bytes.length);
  return { ...decoded, bytes };
}

// Bytes as a worker reads a Blob, a few at a time (odd pieces, so that records and CR LF fall
// across them).
function reader(bytes) {
  const read = (from, length) => bytes.subarray(from, Math.min(from + Math.min(length, 4093),
                                                               bytes.length));
  read.size = bytes.length;
  return read;
}

// A Windows-1252 file as the page's splitter hands it on: its UTF-8 text.
function windowsText(file) {
  const decoded = decode(new Uint8Array(file), 'windows-1252');
  assert.equal(decoded.ok, true, decoded.error);
  return decoded.bytes;
}

test('a file split at the records the engine finds scores as the whole, in either format', () => {
  const file = windowsText(batchFile(1200, measures));
  const split = engine.batchRanges(file, 7);
  assert.equal(split.ranges.length, 7);
  // Read a piece at a time, as the splitter reads the text back, it splits as given whole.
  assert.deepEqual(engine.batchRanges(reader(file), 7), split);
  assert.deepEqual(engine.batchRangesGuess(reader(file), 7), engine.batchRangesGuess(file, 7));
  const text = (from, to) => Buffer.from(file.subarray(from, to)).toString('utf8');
  let line = 2;
  let at = split.headerEnd;
  for (const range of split.ranges) {
    // Ranges follow each other, each at the start of a record: never inside quoted notes.
    assert.equal(range.start, at);
    assert.equal(range.line, line);
    line += text(range.start, range.end).split(/\r\n|\n/).length - 1;
    at = range.end;
    assert.ok(/\n$/.test(text(range.start, range.end)));
    assert.match(text(range.start, range.start + 2), /^P\d/);
  }
  assert.equal(at, file.length);
  const header = file.subarray(0, split.headerEnd);
  for (const format of ['csv', 'report']) {
    const whole = scoreBytes(file, format);
    const headerOnly = scoreBytes(header, format);
    assert.equal(headerOnly.status, 0);
    const parts = [headerOnly.output];
    const separator = Buffer.from(engine.batchReportSeparator());
    const rejected = [];
    for (const range of split.ranges) {
      const part = scoreBytes(Buffer.concat([header, file.subarray(range.start, range.end)]),
                              format, range.line, headerOnly.output.length);
      if (format === 'report' && parts.some((p) => p.length > 0)) parts.push(separator);
      parts.push(part.output);
      rejected.push(...part.rejected);
    }
    assert.ok(Buffer.concat(parts).equals(whole.output), format);
    assert.deepEqual(rejected, whole.rejected);
    assert.deepEqual(rejected.map((r) => [r.line, r.id, r.column]),
                     [[1017, 'P997', 'figure_immediate_retest']]);
  }
});

// A record that does not end within the reader's bound stops the native scorer, which names its
// line and the bound. A line that long is refused as the page's decoding meets it, with the rest
// of the file never read; a record made long by a quote never closed, whose lines are short,
// begins a range of the split whose scoring says why: neither is taken for no rows at all.
test('a record beyond the reader\'s bound is refused with the native scorer\'s message', () => {
  const header = 'id,notes,story_immediate_test,story_immediate_retest\n';
  const bound = 64 << 20;
  const rest = Buffer.from(',30,35\nP2,,31,36\n');
  const shapes = [
    { name: 'a line', record: Buffer.concat([Buffer.from('P1,'), Buffer.alloc(bound + 10, 'x')]),
      decoded: false },
    { name: 'a quote', record: Buffer.concat([Buffer.from('P1,"'),
                                              Buffer.alloc(bound + 10, `${'y'.repeat(99)}\n`)]),
      decoded: true },
  ];
  for (const shape of shapes) {
    const file = Buffer.concat([Buffer.from(header), shape.record, rest]);
    const told = nativeBytes(nativeScorer, file, 'csv');
    assert.equal(told.status, 2, shape.name);
    assert.match(told.err, /^norav-score: line 2: the record does not end within 64 MiB/, shape.name);
    const message = told.err.trim().replace(/^norav-score: /, '');
    for (const source of [new Uint8Array(file), (from, length) => file.subarray(from, from + length)]) {
      const decoded = decode(source, '');
      assert.equal(decoded.ok, shape.decoded, shape.name);
      if (!shape.decoded) assert.equal(decoded.error, message, shape.name);
    }
    const split = engine.batchRanges(new Uint8Array(file), 4);
    assert.deepEqual(split.ranges.map((r) => [r.start, r.end, r.line]),
                     [[header.length, file.length, 2]], shape.name);
    const run = scoreBytes(file, 'csv', 2, 0);
    assert.equal(run.status, 2, shape.name);
    assert.deepEqual(run.messages, [message], shape.name);
  }
  // A line of 1 GB, read as a worker reads a File, a piece at a time: refused at the bound, with
  // little of it read and the engine's memory far below its size.
  const size = 1 << 30;
  const piece = Buffer.alloc(1 << 20, 'y');
  let asked = 0;
  const endless = (from, length) => {
    asked = Math.max(asked, from + length);
    return from === 0 ? Buffer.from(header) : piece.subarray(0, Math.min(length, size - from));
  };
  const memoryBefore = engine.HEAP8.length;
  const refused = decode(endless, '');
  assert.equal(refused.error, 'line 2: the record does not end within 64 MiB');
  assert.ok(asked < 2 * bound, `read ${asked} bytes`);
  assert.ok(engine.HEAP8.length - memoryBefore < bound / 4, `${engine.HEAP8.length} bytes of memory`);
});

test('a survey lists only the entries that the table of whole-number entries does not hold', () => {
  const whole = windowsText(batchFile(400, measures));
  assert.equal(engine.batchSurvey(new Uint8Array(whole), 0, null).length, 0);
  const halves = windowsText(batchFile(400, measures, { halves: true }));
  const triples = engine.batchSurvey(new Uint8Array(halves), 0, null);
  assert.ok(triples.length > 300, `${triples.length / 3} entries`);
  for (let i = 0; i < triples.length; i += 3) {
    assert.ok(!Number.isInteger(triples[i + 1]) || !Number.isInteger(triples[i + 2]),
              triples.slice(i, i + 3).join(' '));
  }
  // The same survey on the text read a piece at a time.
  assert.deepEqual(engine.batchSurvey(reader(halves), 0, null), triples);
});

test('the quick guess at the ranges is the split of the reader wherever quotes open or close cells', () => {
  const header = 'id,notes,story_immediate_test,story_immediate_retest';
  const rows = (n, end) => Array.from({ length: n }, (_, i) =>
    `P${i},${i % 3 ? '' : `"note ${i}${end}on two lines, ""quoted"""`},${i % 20},${i % 20}`)
    .join(end) + end;
  const same = [
    windowsText(batchFile(1200, measures)),
    `${header}\n${rows(400, '\n')}`,
    `${header}\r\n${rows(400, '\r\n')}`,
    `${header}\r${rows(400, '\r')}`,  // lone CRs
    `sep=;\n${header.replaceAll(',', ';')}\n${rows(400, '\n').replaceAll(',', ';')}`,
    `"id","no\ntes",story_immediate_test\n${rows(400, '\n')}\n\n\n`,  // a header over two lines, blank lines
    `${header}\n${rows(400, '\n').slice(0, -1)}`,  // no line break at the end
    `${header}\n`,
    '',
  ];
  for (const [i, text] of same.entries()) {
    const bytes = typeof text === 'string' ? new TextEncoder().encode(text) : text;
    for (const parts of [1, 3, 8]) {
      assert.deepEqual(engine.batchRangesGuess(bytes, parts), engine.batchRanges(bytes, parts),
                       `text ${i}, ${parts} parts`);
    }
  }
  // A quote inside unquoted text stands as it is, and the guess goes wrong from there: the page
  // then takes the reader's split.
  const odd = new TextEncoder().encode(`${header}\nP0,5" tall,1,2\n${rows(400, '\n')}`);
  assert.notDeepEqual(engine.batchRangesGuess(odd, 8), engine.batchRanges(odd, 8));
  assert.equal(engine.batchRanges(odd, 8).ranges.length, 8);
});

test('a file is decoded once into UTF-8 in the encoding chosen, as the native scorer reads it', () => {
  // The batch file, in Windows-1252: read in it, ü comes out as UTF-8, in both formats as the
  // native scorer writes it with that encoding.
  const file = batchFile(20, measures);
  const text = windowsText(file);
  for (const format of ['csv', 'report']) {
    const result = scoreBytes(text, format);
    const told = nativeBytes(nativeScorer, file, format, ['--encoding', 'windows-1252']);
    assert.equal(result.status, told.status, format);
    if (format === 'report') assert.ok(result.output.equals(told.out), format);
    else assertSameCsv(result.output.toString('utf8'), told.out.toString('utf8'));
  }
  assert.ok(scoreBytes(text, 'csv').output.toString('utf8').includes(',Z\u00fcrich,'));
  // Detected, the same file is not UTF-8: refused with the native scorer's message, which names
  // the line and the byte, its remedy in the page's words.
  const refused = decode(new Uint8Array(file), '');
  assert.equal(refused.ok, false);
  assert.match(refused.error, /^line 8, byte offset \d+: the byte 0xFC is not valid UTF-8/);
  const told = nativeBytes(nativeScorer, file, 'csv');
  assert.equal(told.status, 2);
  assert.ok(told.err.split('\n').includes(`norav-score: ${inCommandLineWords(refused.error)}`),
            told.err);

  // Each encoding on a carried cell, against the native scorer given the same name.
  const row = (...site) => Buffer.concat([
    Buffer.from('id,site,story_immediate_test,story_immediate_retest\r\nP1,'),
    ...site.map((part) => (typeof part === 'string' ? Buffer.from(part, 'latin1') : Buffer.from(part))),
    Buffer.from(',30,35\r\n')]);
  const utf16 = (bom, little) => {
    const le = Buffer.from(row('Z\u00fcrich').toString('latin1'), 'utf16le');
    const bytes = little ? le : Buffer.from(le).swap16();
    return Buffer.concat([Buffer.from(bom), bytes]);
  };
  const utf8WithMark = Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), row('Z', [0xC3, 0xBC], 'rich')]);
  const table = [
    // [bytes, the encoding's name, the carried cell as read, or null where refused]
    [row('Z', [0xFC], 'rich ', [0x80]), 'windows-1252', 'Z\u00fcrich \u20ac'],
    [row('Z', [0xFC], 'rich ', [0x80]), 'latin-1', 'Z\u00fcrich \u0080'],
    [row('Z', [0x81]), 'windows-1252', null],  // no character in Windows-1252
    [row('Z', [0x81]), 'latin-1', 'Z\u0081'],
    [row('Z', [0xFC], 'rich'), '', null],
    [utf8WithMark, '', 'Z\u00fcrich'],
    [utf8WithMark, 'windows-1252', 'Z\u00fcrich'],  // the mark decides
    [utf16([0xFF, 0xFE], true), '', 'Z\u00fcrich'],
    [utf16([0xFE, 0xFF], false), '', 'Z\u00fcrich'],
    [utf16([], true), '', 'Z\u00fcrich'],  // ASCII with a zero byte after it
    [utf16([], true), 'utf-16', 'Z\u00fcrich'],
    [utf16([0xFE, 0xFF], false), 'utf-16', 'Z\u00fcrich'],  // the mark decides
    [Buffer.concat([utf16([0xFF, 0xFE], true), Buffer.from([0x00, 0xD8, 0x41, 0x00])]), 'utf-16',
     null],  // a lone surrogate
  ];
  for (const [bytes, name, site] of table) {
    const what = `${bytes.toString('hex').slice(0, 24)}... as ${name || 'detected'}`;
    const decoded = decode(new Uint8Array(bytes), name);
    const native = nativeBytes(nativeScorer, bytes, 'csv', name ? ['--encoding', name] : []);
    if (site === null) {
      assert.equal(decoded.ok, false, what);
      assert.match(decoded.error, /^line \d+, byte offset \d+: /, what);
      assert.equal(native.status, 2, what);
      assert.ok(native.err.split('\n').includes(`norav-score: ${inCommandLineWords(decoded.error)}`),
                `${what}: ${decoded.error} against ${native.err}`);
      continue;
    }
    assert.equal(decoded.ok, true, `${what}: ${decoded.error}`);
    const result = scoreBytes(decoded.bytes, 'csv');
    assert.equal(result.status, native.status, what);
    assertSameCsv(result.output.toString('utf8'), native.out.toString('utf8'));
    assert.ok(result.output.toString('utf8').includes(`,${site},`), what);
  }
  // Every choice the page offers is a name the native scorer takes; others are refused.
  const names = engine.batchEncodings().map((choice) => choice.name);
  assert.deepEqual(names, ['', 'windows-1252', 'latin-1', 'utf-16']);
  for (const name of names) assert.equal(decode(new Uint8Array([0x69, 0x64]), name).ok, true);
  assert.match(decode(new Uint8Array([0x69, 0x64]), 'ebcdic').error,
               /^unknown encoding 'ebcdic' \(use utf-8, windows-1252/);
});

// A file that the native scorer names by its signature is named alike; one that it does not
// (NUL bytes in text) is a binary file.
test('binary files are refused by their first bytes, named as norav-score names them; text is not', () => {
  const table = [
    ['89504e470d0a1a0a', /^the file is a PNG image, not a table; choose the CSV file/],
    ['25504446', ''],  // "%PDF" alone is no signature
    ['255044462d312e37', /^the file is a PDF document, not a table/],
    ['1f8b0800', /^the file is a gzip-compressed file, not a table/],
    ['69642c00000a', /^the file is not text but a binary file/],
    ['504b0304', /workbook or another zip file/],
    ['d0cf11e0a1b11ae1', /old-format workbook/],
    [Buffer.from('id,notes\nP1,Z\u00fcrich\n', 'latin1').toString('hex'), ''],
  ];
  for (const [hex, says] of table) {
    const bytes = Buffer.from(hex, 'hex');
    const refusal = engine.batchRefusal(new Uint8Array(bytes));
    if (says === '') assert.equal(refusal, '', hex);
    else assert.match(refusal, says, hex);
    const named = / it is (.*), not a table;/.exec(nativeBytes(nativeScorer, bytes, 'csv').err);
    if (named) assert.ok(refusal.startsWith(`the file is ${named[1]}, not a table;`), hex);
  }
});

test('the time left waits for a second and 5% of the file, then goes by the recent rate', () => {
  const table = [
    [[100, 10, 1000, 0.5, 100], '100 rows'],           // too soon
    [[100, 40, 1000, 2, 20], '100 rows'],              // too little of the file
    [[5000, 500, 1000, 2, 250], '5000 rows, 2500 rows/s, 0:02 left'],
    [[5000, 500, 1000, 2, 0], '5000 rows'],            // no rate of late
  ];
  for (const [args, text] of table) assert.equal(engine.batchProgressText(...args), text);
});

test('the engine decodes a file\'s bytes as the native scorer does', () => {
  // Windows-1252 (é is 0xE9): refused as UTF-8, naming its line and byte offset; UTF-16LE with a
  // byte-order mark, as a spreadsheet program saves "Unicode text", is read.
  const windows = Uint8Array.from(
    Buffer.from('id,story_immediate_test,story_immediate_retest\nJos\xE9,30,35\n', 'latin1'));
  const refused = decode(windows, '');
  assert.equal(refused.ok, false);
  assert.match(refused.error, /line 2, byte offset 50: the byte 0xE9 is not valid UTF-8/);
  const text = 'id\tstory_immediate_test\tstory_immediate_retest\r\nJos\u00E9\t30\t35\r\n';
  const unicode = Uint8Array.from(Buffer.concat([Buffer.from([0xFF, 0xFE]),
                                                 Buffer.from(text, 'utf16le')]));
  const decoded = decode(unicode, '');
  assert.equal(decoded.ok, true, decoded.error);
  const read = scoreBytes(decoded.bytes, 'csv');
  assert.equal(read.status, 0, read.messages.join('\n'));
  assertSameCsv(read.output.toString('utf8'), native(text.replaceAll('\t', ','), 'csv'));
});

// The published examples with Speed of Information Processing from 120 to 0 (T -89).
const farOut = { name: 'speed 120 to 0', notes: '',
                 test: ['', '20', '30', '', '', '30', '120'], retest: ['', '30', '35', '', '', '35', '0'] };

test('the profile comes as data, its values and axis from the engine', () => {
  for (const c of [...cases, farOut]) {
    const result = engine.computeWorksheet(c.test, c.retest, c.notes, false);
    const profile = result.profile;
    // Notes left out of the native run: they change no number, and hold commas and line breaks.
    const [header, cells] = native(csvOf([{ ...c, notes: '' }]), 'csv').trim().split('\n')
      .map((line) => line.split(','));
    const first = header.indexOf(`${keys[0]}_t_score`);
    const values = [];
    profile.rows.forEach((r, k) => {
      assert.equal(r.label, measures[k].reportName);
      assert.equal(r.missing, cells[first + 8 * k] === '', `${c.name}: measure ${k + 1}`);
      if (r.missing) return;
      const [tscore, low, high] = cells.slice(first + 8 * k, first + 3 + 8 * k).map(Number);
      for (const [a, b] of [[r.tscore, tscore], [r.tscoreLow, low], [r.tscoreHigh, high]]) {
        assert.ok(Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(b)), `${c.name}: ${a} ${b}`);
      }
      values.push(r.tscore, r.tscoreLow, r.tscoreHigh);
    });
    // 20 to 80 widened on multiples of 10, as far as 10 and 90.
    const low = Math.max(10, Math.floor(Math.min(20, ...values) / 10) * 10);
    const high = Math.min(90, Math.ceil(Math.max(80, ...values) / 10) * 10);
    assert.deepEqual(profile.axis, { low, high, lowText: String(low), highText: String(high) },
                     c.name);
    assert.equal(profile.texts.notEntered, 'not entered');
    assert.equal(profile.texts.axisTitle, 'T score for change');
  }
  const speed = engine.computeWorksheet(farOut.test, farOut.retest, '', false).profile;
  assert.deepEqual(speed.axis, { low: 10, high: 80, lowText: '10', highText: '80' });
  const row = speed.rows[6];
  assert.deepEqual([row.tscoreSide, row.lowSide, row.highSide, row.whiskerShown],
                   ['below', 'below', 'below', false]);
  assert.equal(row.numbersText, '-89 (-239 to -168)');
  assert.deepEqual(speed.beyond.map((m) => [m.row, m.side, m.forTscore, m.text]),
                   [[6, 'below', true, '-89']]);
  for (const k of [1, 2, 5]) assert.equal(speed.rows[k].tscoreSide, 'inside');
});

test('the profile\'s ticks for the room their labels need', () => {
  const table = [
    [20, 80, 3.7, 10, ['20', '30', '40', '50', '60', '70', '80']],
    [10, 90, 10.5, 20, ['20', '40', '60', '80']],
    [10, 80, 21, 50, ['50']],
  ];
  for (const [low, high, room, step, texts] of table) {
    const ticks = engine.profileTicks(low, high, room);
    assert.equal(ticks.step, step);
    assert.deepEqual(ticks.ticks.map((t) => t.text), texts);
    assert.deepEqual(ticks.ticks.map((t) => t.t), texts.map(Number));
  }
});

// The worksheet's checks with their messages, field by field in the worksheet's order.
test('a bad entry names its field and carries the worksheet message', () => {
  const table = [
    { test: ['', '', '', '', '', '', ''], retest: ['', '', '', '61', '', '', ''],
      retest_: true, measure: 4,
      message: 'INPUT ERROR\r(  Story Delayed Recall raw score :  61.000  )\r' +
               'The valid range for NORAV Story scores is 0 to 60  ' },
    { test: ['', '', '', '', '', '5-', ''], retest: ['1.2.3', '', '', '', '', '', ''],
      retest_: false, measure: 6,
      message: 'INPUT ERROR\r(  Design Learning, SUM of trials 1 to 5 :  5-  )\r\r' +
               'Enter numeric data only.' },
  ];
  for (const c of table) {
    const result = engine.computeWorksheet(c.test, c.retest, '', false);
    assert.equal(result.ok, false);
    assert.equal(result.retest, c.retest_);
    assert.equal(result.measure, c.measure);
    assert.equal(result.message, c.message);
  }
});

test('one field checked alone', () => {
  const table = [
    ['120', 7, true, ''],
    ['121', 7, false, 'INPUT ERROR\r(  Speed of Information Processing adjusted score :  ' +
                       '121.000  )\rThe valid range for NORAV SoIP scores is 0 to 120  '],
    // No digit, or a blank between the characters (a paste of two numbers): no number.
    ...['-', '.', '-.', '1 2'].map((text) => [text, 1, false, 'INPUT ERROR\r(  Figure Immediate ' +
                                              `Recall raw score :  ${text}  )\r\rEnter numeric data only.`]),
    [' 12 ', 1, true, ''],
    [' -5', 1, false, 'INPUT ERROR\r(  Figure Immediate Recall raw score :   -5  )\r\r' +
                      'Enter numeric data only.'],
  ];
  for (const [text, k, ok, message] of table) {
    const result = fieldChecked(engine, text, k);
    assert.equal(result.ok, ok, text);
    assert.equal(result.message, message, text);
  }
});

test('the page\'s texts and the method\'s description come through the binding whole', () => {
  const texts = engine.texts();
  for (const key of ['pageTitle', 'pageLead', 'aboutMethod', 'worksheetHeading', 'measureHeading',
                     'testHeading', 'retestHeading', 'compute', 'clearData', 'resultsHeading',
                     'reportCaption', 'reportAccessibleName', 'saveReport', 'print',
                     'clearResults', 'reportFileName', 'profileShown']) {
    assert.equal(typeof texts[key], 'string', key);
    assert.notEqual(texts[key], '', key);
  }
  assert.ok(texts.notesCollapsedHeight > 0 && texts.notesExpandedHeight > texts.notesCollapsedHeight);
  const paragraphs = engine.methodDescription();
  assert.ok(paragraphs.length >= 1);
  const all = paragraphs.join(' ');
  assert.match(all, /The statistics rest on a published regression-based method .*; regression-based/);
  assert.match(all, /reliable change indices/);
});

// Characters beyond ASCII cross the binding as UTF-8 and come back whole.
test('the notes\' and fields\' rules on text beyond ASCII', () => {
  const count = (n) => `${n} of 250 characters (a line break counts as two)`;
  const table = [
    ['a\u2028b', 4, ['a\u2028b']],
    ['a\r\nb', 4, ['a', 'b']],
    ['\u{1F600}é', 3, ['\u{1F600}é']],
  ];
  for (const [notes, length, lines] of table) {
    assert.equal(engine.notesCountText(notes), count(length), notes);
    assert.deepEqual(engine.notesLines(notes), lines, notes);
  }
  assert.equal(engine.notesInsertion('', '', 'a\u2028b\u2029c\r\nd', false), 'a\nb\nc\nd');
  assert.equal(engine.notesInsertion('x'.repeat(247), '', 'a\u{1F600}b', false), 'a\u{1F600}');
  assert.equal(engine.notesInsertion('x'.repeat(248), '', '\u{1F600}', true), '\u{1F600}');
  assert.equal(engine.notesInsertion('', '', 'a\u2028b', true), 'a\u2028b');
  assert.equal(engine.notesInsertion('x'.repeat(249), '', '\u{1F600}', true), '');
  assert.equal(engine.notesWithinLimit(`${'é'.repeat(249)}\u2028z`), 'é'.repeat(249));
  assert.equal(engine.fieldWithinLength('12345\u{1F600}'), '12345');
  assert.equal(engine.fieldWithinLength('éééééé7'), 'éééééé');
  assert.deepEqual(engine.messageLines('INPUT ERROR\r\rEnter numeric data only.'),
                   ['INPUT ERROR', '', 'Enter numeric data only.']);
});

test('the results table holds the report\'s printed numbers of every measure', () => {
  for (const c of cases) {
    const result = engine.computeWorksheet(c.test, c.retest, c.notes, false);
    const lines = native(csvOf([c]), 'report').split('\n');
    assert.equal(result.table.length, measures.length, c.name);
    result.table.forEach((row, k) => {
      assert.equal(row.name, measures[k].reportName, c.name);
      const line = lines.find((l) => l.startsWith(` ${row.name} `));
      assert.equal(row.computed, c.test[k] !== '' && c.retest[k] !== '', `${c.name} ${row.name}`);
      if (!row.computed) {
        assert.equal(row.notEntered, engine.texts().profileNotEntered);
        return;
      }
      const [, , t, tLow, tHigh, p, pLow, pHigh] = line.match(/-?\d+(\.\d+)?/g).slice(-8);
      assert.deepEqual([row.tscore, row.tscoreLimits, row.percentLower, row.percentLimits],
                       [t, `${tLow} to ${tHigh}`, p, `${pLow} to ${pHigh}`], `${c.name} ${row.name}`);
    });
  }
});

test('a refused key\'s texts name what was dropped and which field waits', () => {
  assert.match(engine.refusalNote(','), /","/);
  assert.match(engine.refusalNote('7'), /"7"/);
  measures.forEach((m, i) => {
    assert.ok(engine.refusalPendingText(i + 1, false).startsWith(`${m.reportName}, test:`));
    assert.ok(engine.refusalPendingText(i + 1, true).startsWith(`${m.reportName}, retest:`));
  });
  assert.equal(engine.refusalPendingText(0, false), '');
  assert.equal(engine.refusalPendingText(8, true), '');
  // The keypad's decimal key types the point whatever the layout gives it; other keys as given.
  const table = [['NumpadDecimal', ',', '.'], ['NumpadDecimal', '.', '.'], ['Comma', ',', ','],
                 ['Digit1', '1', '1'], ['Period', '.', '.']];
  for (const [code, key, typed] of table) assert.equal(engine.typedKeyText(code, key), typed, code);
});

// Each remedy that a file provokes, as the page tells it (its own controls, or what to do with
// the file) and as norav-score tells it (its options), from the one table of their words.
test('each remedy is told in the page\'s words, and in norav-score\'s by norav-score', () => {
  const provoked = wordings.filter((row) => row.input !== undefined);
  assert.ok(provoked.length > 0);
  for (const row of provoked) {
    const what = `${row.remedy} ${row.value}`;
    const bytes = Buffer.from(row.input, row.input_encoding === 'latin-1' ? 'latin1' : 'utf8');
    const native = nativeBytes(nativeScorer, bytes, 'csv');
    assert.ok(native.err.split('\n').some((line) => line.endsWith(row.cli)), `${what}: ${native.err}`);
    const decoded = decode(new Uint8Array(bytes), '');
    if (!decoded.ok) {
      assert.ok(decoded.error.endsWith(row.page), `${what}: ${decoded.error}`);
      continue;
    }
    const run = scoreBytes(decoded.bytes, 'csv');
    const told = [...run.messages, ...run.rejected.map((r) => r.message)];
    assert.ok(told.some((text) => text.endsWith(row.page)), `${what}: ${JSON.stringify(told)}`);
  }
});
