// The headless browser for the page's tests and benchmarks, taken from the setting
// NORAV_WEB_BROWSER: "chromium" (the default), driven over its DevTools protocol, or "firefox"
// (Debian's firefox-esr), driven over WebDriver BiDi. The executable is the one named by
// PUPPETEER_EXECUTABLE_PATH, else the first of the browser's names found on PATH. Chromium's
// sandbox is turned off only when running as root, where it will not start with it.

import { accessSync, constants, readFileSync } from 'node:fs';
import { delimiter, join } from 'node:path';

import puppeteer from 'puppeteer-core';

const executables = {
  chromium: ['chromium', 'chromium-browser', 'google-chrome'],
  firefox: ['firefox-esr', 'firefox'],
};

// The browser the setting names.
export function browserName() {
  const name = process.env.NORAV_WEB_BROWSER || 'chromium';
  if (!executables[name]) {
    throw new Error(`NORAV_WEB_BROWSER=${name}: use ${Object.keys(executables).join(' or ')}`);
  }
  return name;
}

function executablePath(name) {
  if (process.env.PUPPETEER_EXECUTABLE_PATH) return process.env.PUPPETEER_EXECUTABLE_PATH;
  for (const folder of (process.env.PATH ?? '').split(delimiter).filter(Boolean)) {
    for (const file of executables[name]) {
      const path = join(folder, file);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  }
  throw new Error(`no ${name} on PATH: install it or set PUPPETEER_EXECUTABLE_PATH`);
}

// name: the browser, by default the setting's; the page's own tests that use Chromium's
// protocol ask for it by name.
export function launchBrowser(extraArgs = [], name = browserName()) {
  if (name === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: executablePath(name),
                              headless: true, args: extraArgs });
  }
  const root = process.getuid?.() === 0;
  return puppeteer.launch({
    executablePath: executablePath(name),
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
