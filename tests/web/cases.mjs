// What both web tests share: the table of cases, the cases as the batch scorer's input, the
// native scorer's output for that input, the comparison of a CSV output with it, and one field's
// check as Compute makes it.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

export const cases = JSON.parse(readFileSync(new URL('./cases.json', import.meta.url), 'utf8'));

function csvField(text) {
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

// A score as a file holds it: the worksheet reads '-', '.' and '-.' as a zero with that sign,
// which the batch scorer refuses (in a file they mark missing values), so the file has the digit.
function fileScore(text) {
  return /^-?\.?$/.test(text) && text !== '' ? (text.startsWith('-') ? '-0' : '0') : text;
}

// The cases as the batch scorer's input, one row each; keys are the measures' column stems.
export function csvOf(list, keys) {
  const header = ['id', 'notes', ...keys.flatMap((k) => [`${k}_test`, `${k}_retest`])];
  const rows = list.map((c, i) => [String(i + 1), c.notes,
                                   ...c.test.flatMap((t, k) => [fileScore(t),
                                                                fileScore(c.retest[k])])]);
  return [header, ...rows].map((row) => row.map(csvField).join(',')).join('\n') + '\n';
}

// The output of the native scorer (whatever its exit status, which the callers check).
export function nativeOutput(nativeScorer, csv, format) {
  const run = spawnSync(nativeScorer, ['--format', format, '--threads', '1'],
                        { input: csv, encoding: 'utf8' });
  if (run.error) throw run.error;
  return run.stdout;
}

// The native scorer on bytes as they are, with more of its options: its output as bytes, its
// standard error as text and its exit status. A run that stops early (text not valid in its
// encoding) leaves the rest of the input unread: the broken pipe is no failure of the test.
export function nativeBytes(nativeScorer, bytes, format, options = []) {
  const run = spawnSync(nativeScorer, ['--format', format, '--threads', '1', ...options],
                        { input: bytes, maxBuffer: 1 << 28 });
  if (run.error && !(run.error.code === 'EPIPE' && run.status !== null)) throw run.error;
  return { out: run.stdout, err: run.stderr.toString('utf8'), status: run.status };
}

// Two CSV outputs (text or bytes) compared cell by cell. The browser has no 80-bit long double
// (its long double is 128 bits wide), so the 17-digit numbers may differ in their last digits:
// they must agree to tolerance relative, and every other cell exactly, the UTF-8 of a carried
// cell read as Windows-1252 among them. A report, printed from the same numbers, is compared byte
// for byte instead.
export function assertSameCsv(actual, expected, tolerance = 1e-9) {
  const a = actual.toString('utf8').split('\n');
  const e = expected.toString('utf8').split('\n');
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
      assert.ok(ac[c] !== '' && ec[c] !== '' && Number.isFinite(x) && Number.isFinite(y) &&
                    Math.abs(x - y) <= tolerance * Math.max(1, Math.abs(x), Math.abs(y)),
                `row ${r} cell ${c}: ${ac[c]} against ${ec[c]}`);
    }
  }
}

// The check of text as the test score of measure k (1-based), the one field entered, as the
// engine's Compute makes it: ok, and the worksheet's message when not.
export function fieldChecked(engine, text, k) {
  const test = Array(7).fill('');
  test[k - 1] = text;
  const result = engine.computeWorksheet(test, Array(7).fill(''), '', false);
  if (!result.ok) {
    assert.equal(result.error, undefined);
    assert.equal(result.measure, k);
    assert.equal(result.retest, false);
  }
  return { ok: result.ok, message: result.ok ? '' : result.message };
}
