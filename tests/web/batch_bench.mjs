// The page's batch scorer on a long file, side by side with the native scorer on the same
// machine: wall time, the tab's memory growth, the page thread's longest task, and whether the
// downloads equal the native output. A benchmark, run by hand (figures in docs/performance.md),
// not a test of every run.
// Usage: node batch_bench.mjs <web build folder> <native norav-score> [rows, default 200000]
//        [runs of each, default 3: native and page in turn, their medians compared]
//        [cores: both pinned to the first this many with taskset, the native scorer given as
//        many threads; default all, the native scorer on its default]
// (Chromium from PATH or PUPPETEER_EXECUTABLE_PATH, as browser.mjs finds it; puppeteer-core from
// tests/web's npm ci.)

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { availableParallelism, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { browserMemory as memory, launchBrowser } from './browser.mjs';

import { batchFile } from './batch_file.mjs';

const [webDirArg, nativeScorer, rowsArg, runsArg, coresArg] = process.argv.slice(2);
// Pinned: the bench runs again under taskset, and the browser and the native scorer that it
// starts inherit the cores.
const cores = coresArg === undefined ? undefined : Number(coresArg);
if (cores !== undefined && availableParallelism() !== cores) {
  const pinned = spawnSync('taskset', ['-c', `0-${cores - 1}`, process.execPath,
                                       ...process.argv.slice(1)], { stdio: 'inherit' });
  process.exit(pinned.status ?? 1);
}
if (!webDirArg || !nativeScorer) {
  console.error('usage: batch_bench.mjs <web build folder> <native norav-score> [rows]');
  process.exit(2);
}
const webDir = resolve(webDirArg);
const rows = Number(rowsArg ?? 200000);
const repeats = Math.max(1, Number(runsArg ?? 3));
const createNoravEngine = createRequire(import.meta.url)(join(webDir, 'site', 'norav_engine.js'));
const engine = await createNoravEngine({
  wasmBinary: readFileSync(join(webDir, 'site', 'norav_engine.wasm')),
});
const folder = mkdtempSync(join(tmpdir(), 'norav-bench-'));
const input = join(folder, 'bench.csv');
writeFileSync(input, batchFile(rows, engine.measures()));
const inputBytes = readFileSync(input).length;

function native(format) {
  const started = performance.now();
  const threads = cores === undefined ? [] : ['--threads', String(cores)];
  const run = spawnSync(nativeScorer, [...threads, '--format', format, '--encoding', 'windows-1252',
                                       input],
                        { maxBuffer: 1 << 30 });
  const seconds = (performance.now() - started) / 1000;
  if (run.status !== 0 && run.status !== 1) throw new Error(`native: ${run.stderr}`);
  return { seconds, output: run.stdout };
}

const browser = await launchBrowser();

// The longest task of the page's main thread in a trace, in milliseconds.
const TraceCategories = ['devtools.timeline', 'disabled-by-default-devtools.timeline'];
function longestTask(trace) {
  const events = JSON.parse(Buffer.from(trace).toString('utf8')).traceEvents;
  const main = new Set(events.filter((e) => e.name === 'thread_name' &&
                                            e.args?.name === 'CrRendererMain')
                         .map((e) => `${e.pid} ${e.tid}`));
  let longest = 0;
  for (const e of events) {
    if (e.name === 'RunTask' && e.ph === 'X' && main.has(`${e.pid} ${e.tid}`)) {
      longest = Math.max(longest, e.dur / 1000);
    }
  }
  return longest;
}

async function pageRun(format) {
  const downloads = mkdtempSync(join(folder, 'downloads-'));
  const page = await browser.newPage();
  // Every task of the page's thread longer than 50 ms, as the browser measures them.
  // Every status line with the time it was shown.
  await page.evaluateOnNewDocument(() => {
    window.__statuses = [];
    document.addEventListener('DOMContentLoaded', () => {
      const status = document.getElementById('batchStatus');
      new MutationObserver(() => window.__statuses.push([performance.now(), status.textContent]))
        .observe(status, { childList: true, characterData: true, subtree: true });
    });
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(pathToFileURL(join(webDir, 'norav.html')).href);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  // The growth counts from before the file is chosen: choosing it starts a worker.
  const before = memory(browser.process().pid);
  await (await page.$('#batchFile')).uploadFile(input);
  await page.select('#batchFormat', format);
  await page.select('#batchEncoding', 'windows-1252');  // the file's carried cells
  await new Promise((r) => setTimeout(r, 500));
  let peak = before;
  const sampler = setInterval(() => {
    const now = memory(browser.process().pid);
    peak = { renderer: Math.max(peak.renderer, now.renderer), total: Math.max(peak.total, now.total) };
  }, 100);
  // The trace sees a task that is long on purpose, or it cannot be trusted to see the run's.
  await page.tracing.start({ categories: TraceCategories });
  await page.evaluate(() => {
    const end = performance.now() + 120;
    while (performance.now() < end);
  });
  const observed = longestTask(await page.tracing.stop()) >= 100;
  await page.evaluate(() => { window.__statuses.length = 0; });
  await page.tracing.start({ categories: TraceCategories });
  const started = performance.now();
  await page.click('#cmdBatch');
  await page.waitForFunction(() => document.body.dataset.batchRunning === undefined,
                             { timeout: 600000, polling: 50 });
  const seconds = (performance.now() - started) / 1000;
  const name = format === 'report' ? 'bench-report.txt' : 'bench-scored.csv';
  let output;
  for (let i = 0; i < 600 && output === undefined; ++i) {
    if (readdirSync(downloads).includes(name)) output = readFileSync(join(downloads, name));
    else await new Promise((r) => setTimeout(r, 100));
  }
  clearInterval(sampler);
  const status = await page.$eval('#batchStatus', (e) => e.textContent);
  const longest = longestTask(await page.tracing.stop());
  // The first time left shown, against the time the run then still took.
  const firstEstimate = await page.evaluate(() => {
    const end = window.__statuses.at(-1)[0];
    const first = window.__statuses.find(([, text]) => / left$/.test(text));
    return first ? { text: first[1], actual: (end - first[0]) / 1000,
                     at: (first[0] - window.__statuses[0][0]) / 1000 } : undefined;
  });
  const workers = await page.evaluate(() => document.body.dataset.batchScorers);
  await page.close();
  return { seconds, output, status, longest, observed, firstEstimate, workers,
           renderer: peak.renderer - before.renderer, total: peak.total - before.total };
}

const mb = (bytes) => `${(bytes / (1 << 20)).toFixed(0)} MB`;

// How two CSV outputs differ: the browser's long double is wider than the native one, so
// numbers may differ in their last digits.
function csvDifference(a, b) {
  const x = a.toString('utf8').split(/[,\n]/);
  const y = b.toString('utf8').split(/[,\n]/);
  if (x.length !== y.length) return 'a different number of cells';
  let digits = 0;
  let worst = 0;
  for (let i = 0; i < x.length; ++i) {
    if (x[i] === y[i]) continue;
    const p = Number(x[i]);
    const q = Number(y[i]);
    if (x[i] === '' || !Number.isFinite(p) || !Number.isFinite(q)) return `cell ${i} differs`;
    ++digits;
    worst = Math.max(worst, Math.abs(p - q) / Math.max(1, Math.abs(q)));
  }
  return digits === 0 ? 'byte-identical' : `identical but for ${digits} numbers in their last ` +
                                           `digits (at most ${worst.toExponential(1)} relative)`;
}
console.log(`${rows} rows, ${mb(inputBytes)}, ${availableParallelism()} cores, ${repeats} runs of each`);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const span = (values) => `${Math.min(...values).toFixed(2)} to ${Math.max(...values).toFixed(2)} s`;
for (const format of ['csv', 'report']) {
  const natives = [];
  const pages = [];
  for (let i = 0; i < repeats; ++i) {
    natives.push(native(format));
    pages.push(await pageRun(format));
  }
  const n = natives[0];
  const p = pages[0];
  const same = pages.map((run) => run.output === undefined ? 'NOT DOWNLOADED'
      : format === 'csv' ? csvDifference(run.output, n.output)
      : Buffer.compare(run.output, n.output) === 0 ? 'byte-identical' : 'DIFFERENT');
  const nativeTime = median(natives.map((run) => run.seconds));
  const pageTime = median(pages.map((run) => run.seconds));
  const most = (key) => Math.max(...pages.map((run) => run[key]));
  console.log(`${format}: native ${span(natives.map((run) => run.seconds))} ` +
              `(median ${nativeTime.toFixed(2)}); page ${span(pages.map((run) => run.seconds))} ` +
              `(median ${pageTime.toFixed(2)}, ${(pageTime / nativeTime).toFixed(2)}x) ` +
              `with ${p.workers} workers; growth up to ${mb(most('renderer'))} in the page's ` +
              `process, ${mb(most('total'))} in all; longest task up to ${most('longest').toFixed(0)} ms` +
              `${pages.every((run) => run.observed) ? '' : ' (NO LONG TASK OBSERVED EVEN ON PURPOSE)'}; ` +
              `output ${mb(n.output.length)}, ${[...new Set(same)].join('; ')} to the native`);
  if (p.firstEstimate) {
    console.log(`  first time left at ${p.firstEstimate.at.toFixed(2)} s: ` +
                `"${p.firstEstimate.text}"; the run went on ${p.firstEstimate.actual.toFixed(2)} s`);
  }
  console.log(`  status: ${p.status}`);
}
await browser.close();
rmSync(folder, { recursive: true, force: true });
