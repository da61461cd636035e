// The page's typed cases in the browser that the setting NORAV_WEB_BROWSER names (browser.mjs):
// each case typed key by key into the single-file page, computed, and its report held to the
// native batch scorer's byte for byte. The page test runs the same cases, and much more, in
// Chromium; this one shows that another engine, Firefox, runs the page alike.
// Usage: node typed_test.mjs <web build folder> <native norav-score>

import assert from 'node:assert/strict';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { browserName, launchBrowser } from './browser.mjs';
import { cases, csvOf, nativeOutput } from './cases.mjs';

const [webDirArg, nativeScorer] = process.argv.slice(2);
const webDir = resolve(webDirArg);
const keys = ['figure_immediate', 'figure_delayed', 'story_immediate', 'story_delayed',
              'list_learning', 'design_learning', 'speed_info'];

let browser;
let page;

before(async () => {
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 900 });
  await page.goto(pathToFileURL(join(webDir, 'norav.html')).href);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
});

after(async () => {
  await browser?.close();
});

// The field emptied, then the text typed into it key by key.
async function typeInto(selector, text) {
  await page.focus(selector);
  await page.$eval(selector, (e) => e.select());
  await page.keyboard.press('Backspace');
  if (text !== '') await page.keyboard.type(text);
}

test(`the browser is ${browserName()}`, async () => {
  const agent = await page.evaluate(() => navigator.userAgent);
  assert.match(agent, browserName() === 'firefox' ? /Firefox\// : /Chrome\//);
});

for (const c of cases) {
  test(`typed and computed, the report equals the native one: ${c.name}`, async () => {
    await page.click('#cmdClearResults');
    await typeInto('#memoComments', c.notes);
    for (let k = 1; k <= 7; ++k) {
      await typeInto(`#txtInput${k}`, c.test[k - 1]);
      await typeInto(`#Edit${k}`, c.retest[k - 1]);
    }
    await page.click('#cmdCompute');
    assert.equal(await page.$eval('#message', (e) => (e.hidden ? '' : e.textContent)), '');
    assert.equal(await page.$eval('#memoResults', (e) => e.value),
                 nativeOutput(nativeScorer, csvOf([c], keys), 'report'));
  });
}
