// The page's memory on a large file: the growth of the resident memory of the page's process
// (the renderer, whose threads include the workers) at its peak, from the page at rest, while the
// single-file page scores a file made in a private temporary folder (removed after), against the
// file's size, and the memory of all the
// browser's processes once the run has ended. A benchmark, run by hand (figures in
// docs/performance.md), not a test of every run.
// Usage: node memory_bench.mjs <web build folder> [megabytes, default 500] [shape, default blank]
//   blank: one row, then line breaks to the size (the result is one row; the time goes into
//          reading, decoding and splitting the file)
//   notes: rows whose notes cell is 8 KB long (the result is about the file's size)
// (Chromium from PATH or PUPPETEER_EXECUTABLE_PATH, as browser.mjs finds it; puppeteer-core from
// tests/web's npm ci.)

import { closeSync, mkdtempSync, openSync, readdirSync, rmSync, statSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { browserMemory, launchBrowser } from './browser.mjs';

const [webDirArg, megabytesArg, shapeArg] = process.argv.slice(2);
if (!webDirArg) {
  console.error('usage: memory_bench.mjs <web build folder> [megabytes] [blank|notes]');
  process.exit(2);
}
const webDir = resolve(webDirArg);
const size = Number(megabytesArg ?? 500) * (1 << 20);
const shape = shapeArg ?? 'blank';
const mb = (bytes) => `${(bytes / (1 << 20)).toFixed(0)} MB`;

// The file, written a block at a time.
function writeLargeFile(path, bytes, kind) {
  const header = 'id,notes,story_immediate_test,story_immediate_retest\n';
  const fd = openSync(path, 'w');
  let written = writeSync(fd, header);
  if (kind === 'blank') {
    written += writeSync(fd, 'P1,,30,35\n');
    const block = Buffer.alloc(16 << 20, '\n');
    while (written < bytes) written += writeSync(fd, block, 0, Math.min(block.length, bytes - written));
  } else {
    const note = 'n'.repeat(8192);
    let id = 0;
    while (written < bytes) {
      const rows = [];
      for (let i = 0; i < 1000; ++i, ++id) rows.push(`P${id},${note},${id % 61},${(id * 7) % 61}\n`);
      written += writeSync(fd, rows.join(''));
    }
  }
  closeSync(fd);
  return written;
}

const folder = mkdtempSync(join(tmpdir(), 'norav-memory-'));
try {
  const input = join(folder, 'large.csv');
  const fileBytes = writeLargeFile(input, size, shape);
  const browser = await launchBrowser();
  const page = await browser.newPage();
  const downloads = join(folder, 'downloads');
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(pathToFileURL(join(webDir, 'norav.html')).href);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  const pid = browser.process().pid;
  const before = browserMemory(pid);
  await (await page.$('#batchFile')).uploadFile(input);
  await page.select('#batchFormat', 'csv');
  let peak = before;
  const sampler = setInterval(() => {
    const now = browserMemory(pid);
    peak = { renderer: Math.max(peak.renderer, now.renderer), total: Math.max(peak.total, now.total) };
  }, 50);
  const started = performance.now();
  await page.click('#cmdBatch');
  await page.waitForFunction(() => document.body.dataset.batchRunning === undefined,
                             { timeout: 1800000, polling: 100 });
  const seconds = (performance.now() - started) / 1000;
  const status = await page.$eval('#batchStatus', (e) => e.textContent);
  // The download written whole.
  for (let i = 0; i < 6000; ++i) {
    const names = (() => { try { return readdirSync(downloads); } catch { return []; } })();
    if (names.length > 0 && names.every((n) => !n.endsWith('.crdownload'))) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  clearInterval(sampler);
  const output = readdirSync(downloads).reduce((sum, n) => sum + statSync(join(downloads, n)).size, 0);
  await new Promise((r) => setTimeout(r, 5000));
  const after = browserMemory(pid);
  const target = fileBytes + (256 << 20);
  console.log(`${shape} file of ${mb(fileBytes)}, scored in ${seconds.toFixed(1)} s, result ${mb(output)}`);
  // The growth from the page at rest (whose own memory depends on the browser, not the file).
  const growth = peak.renderer - before.renderer;
  console.log(`  page's process: ${mb(before.renderer)} before, peak ${mb(peak.renderer)} ` +
              `(+${mb(growth)}, ${(growth / fileBytes).toFixed(2)} times the file), ` +
              `growth under the file + 256 MB (${mb(target)}): ${growth < target ? 'met' : 'NOT MET'}`);
  console.log(`  all processes: ${mb(before.total)} before, peak ${mb(peak.total)}, ` +
              `${mb(after.total)} 5 s after the run`);
  console.log(`  status: ${status}`);
  await browser.close();
} finally {
  rmSync(folder, { recursive: true, force: true });
}
