// How long the single-file page takes from disk to ready (its engine instantiated, every text
// filled, its fields taking keys, Compute enabled), beside a page of the same size with no
// script: the same file with each script's text held as inert text instead. A benchmark, run by
// hand (figures in docs/performance.md), not a test of every run.
// Usage: node load_bench.mjs <web build folder> [runs, default 15]

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from './browser.mjs';

const [webDirArg, runsArg] = process.argv.slice(2);
if (!webDirArg) {
  console.error('usage: load_bench.mjs <web build folder> [runs]');
  process.exit(2);
}
const page = resolve(webDirArg, 'norav.html');
const runs = Number(runsArg ?? 15);
const html = readFileSync(page, 'utf8');
// A textarea's text is not parsed as markup, as a script's is not: the bytes stay, nothing runs.
const inert = html.replace(/<script\b[^>]*>/g, (tag) => '<textarea hidden>' + ' '.repeat(
  Math.max(0, tag.length - '<textarea hidden>'.length)))
  .replace(/<\/script>/g, '</textarea>');
const folder = mkdtempSync(join(tmpdir(), 'norav-load-'));
const still = join(folder, 'still.html');
writeFileSync(still, inert);

const browser = await launchBrowser();
// Both pages are waited for in the same way after their load event: one evaluation in the page,
// which for the page returns when its body says ready and for the script-free page at once.
// (Puppeteer's waitForSelector first sets up a world of its own in the page, some 13 ms that the
// script-free page would not pay.)
const untilReady = (wanted) => new Promise((resolve, reject) => {
  const done = () => !wanted || document.body.dataset.ready === 'true';
  if (done()) {
    resolve();
    return;
  }
  const timer = setTimeout(() => reject(new Error('the page did not get ready')), 30000);
  new MutationObserver((records, observer) => {
    if (!done()) return;
    observer.disconnect();
    clearTimeout(timer);
    resolve();
  }).observe(document.body, { attributes: true, attributeFilter: ['data-ready'] });
});
async function time(url, ready) {
  const tab = await browser.newPage();
  const started = performance.now();
  await tab.goto(url, { waitUntil: 'load' });
  await tab.evaluate(untilReady, ready);
  const ms = performance.now() - started;
  await tab.close();
  return ms;
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const pageTimes = [];
const stillTimes = [];
await time(pathToFileURL(page).href, true);  // the first start warms the browser's caches
for (let i = 0; i < runs; ++i) {
  stillTimes.push(await time(pathToFileURL(still).href, false));
  pageTimes.push(await time(pathToFileURL(page).href, true));
}
await browser.close();
rmSync(folder, { recursive: true, force: true });
const fmt = (values) => `${Math.min(...values).toFixed(0)} to ${Math.max(...values).toFixed(0)} ms, ` +
  `median ${median(values).toFixed(0)} ms`;
console.log(`page ${(html.length / 1e6).toFixed(2)} MB, script-free ${(inert.length / 1e6).toFixed(2)} MB`);
console.log(`script-free page loaded: ${fmt(stillTimes)}`);
console.log(`page ready:              ${fmt(pageTimes)}`);
console.log(`ratio of medians:        ${(median(pageTimes) / median(stillTimes)).toFixed(2)}`);
