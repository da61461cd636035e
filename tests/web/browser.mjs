// Headless Chromium for the page's tests and benchmarks: the browser named by
// PUPPETEER_EXECUTABLE_PATH, else the first chromium found on PATH. Its sandbox is turned off
// only when running as root, where Chromium will not start with it.

import { accessSync, constants, readFileSync } from 'node:fs';
import { delimiter, join } from 'node:path';

import puppeteer from 'puppeteer-core';

function chromiumPath() {
  if (process.env.PUPPETEER_EXECUTABLE_PATH) return process.env.PUPPETEER_EXECUTABLE_PATH;
  for (const folder of (process.env.PATH ?? '').split(delimiter).filter(Boolean)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const path = join(folder, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH: install it or set PUPPETEER_EXECUTABLE_PATH');
}

export function launchBrowser(extraArgs = []) {
  const root = process.getuid?.() === 0;
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [...(root ? ['--no-sandbox'] : []), '--disable-gpu', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-default-apps', ...extraArgs],
  });
}

// The resident memory of the browser's processes, in bytes: the page's (renderer, whose threads
// include the workers) and all of them.
export function browserMemory(browserPid) {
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
