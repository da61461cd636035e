// The page's batch scorer on a long file, side by side with the native scorer on the same
// machine: wall time, the tab's memory growth, the page thread's longest task, and whether the
// downloads equal the native output. A benchmark, run by hand (figures in docs/performance.md),
// not a test of every run.
// Usage: node batch_bench.mjs <web build folder> <native norav-score> [rows, default 200000]
// (PUPPETEER_EXECUTABLE_PATH as for page_test.mjs; puppeteer-core from tests/web's npm ci.)

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { cpus, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

import { batchFile } from './batch_file.mjs';

const [webDirArg, nativeScorer, rowsArg] = process.argv.slice(2);
if (!webDirArg || !nativeScorer) {
  console.error('usage: batch_bench.mjs <web build folder> <native norav-score> [rows]');
  process.exit(2);
}
const webDir = resolve(webDirArg);
const rows = Number(rowsArg ?? 200000);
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
  const run = spawnSync(nativeScorer, ['--format', format, input], { maxBuffer: 1 << 30 });
  const seconds = (performance.now() - started) / 1000;
  if (run.status !== 0 && run.status !== 1) throw new Error(`native: ${run.stderr}`);
  return { seconds, output: run.stdout };
}

// The resident memory of the browser's processes, in bytes: the page's (renderer, whose threads
// include the workers) and all of them.
function memory(browserPid) {
  const all = [];
  const walk = (pid) => {
    all.push(pid);
    let children = '';
    try {
      children = readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8');
    } catch {
      return;
    }
    for (const child of children.trim().split(/\s+/).filter(Boolean)) walk(Number(child));
  };
  walk(browserPid);
  let renderer = 0;
  let total = 0;
  for (const pid of all) {
    try {
      const rss = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) * 1024;
      total += rss;
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) renderer += rss;
    } catch {
      // gone meanwhile
    }
  }
  return { renderer, total };
}

const browser = await puppeteer.launch({
  executablePath: process.env.PUPPETEER_EXECUTABLE_PATH || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});

async function pageRun(format) {
  const downloads = mkdtempSync(join(folder, 'downloads-'));
  const page = await browser.newPage();
  // Every task of the page's thread longer than 50 ms, as the browser measures them.
  await page.evaluateOnNewDocument(() => {
    window.__longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.__longTasks.push(entry.duration);
    }).observe({ type: 'longtask', buffered: true });
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(pathToFileURL(join(webDir, 'norav.html')).href);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  await (await page.$('#batchFile')).uploadFile(input);
  await page.select('#batchFormat', format);
  await new Promise((r) => setTimeout(r, 500));
  const before = memory(browser.process().pid);
  let peak = before;
  const sampler = setInterval(() => {
    const now = memory(browser.process().pid);
    peak = { renderer: Math.max(peak.renderer, now.renderer), total: Math.max(peak.total, now.total) };
  }, 100);
  await page.evaluate(() => { window.__longTasks.length = 0; });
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
  const longest = await page.evaluate(() => Math.max(0, ...window.__longTasks));
  const workers = await page.evaluate(() => Math.min(navigator.hardwareConcurrency, 8));
  await page.close();
  return { seconds, output, status, longest, workers,
           renderer: peak.renderer - before.renderer, total: peak.total - before.total };
}

const mb = (bytes) => `${(bytes / (1 << 20)).toFixed(0)} MB`;
console.log(`${rows} rows, ${mb(inputBytes)}, ${cpus().length} cores`);
for (const format of ['csv', 'report']) {
  const n = native(format);
  const p = await pageRun(format);
  const same = p.output !== undefined && Buffer.compare(p.output, n.output) === 0;
  console.log(`${format}: native ${n.seconds.toFixed(2)} s; page ${p.seconds.toFixed(2)} s ` +
              `(${(p.seconds / n.seconds).toFixed(2)}x) with ${p.workers} workers; ` +
              `growth ${mb(p.renderer)} in the page's process, ${mb(p.total)} in all; ` +
              `longest task ${p.longest.toFixed(0)} ms; output ${mb(n.output.length)}, ` +
              `${same ? 'byte-identical' : 'DIFFERENT'} to the native`);
  console.log(`  status: ${p.status}`);
}
await browser.close();
rmSync(folder, { recursive: true, force: true });
