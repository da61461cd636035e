// Builds the page's two forms from web/page and the engine that emscripten built:
//   <out>/site/        index.html, style.css, the page's modules, norav_engine.{js,wasm}, and
//                      what makes it installable: its manifest, icons and service worker (sw.js)
//   <out>/norav.html   the same page in one file: style, scripts and the wasm (base64) inside
// Both come with the engine's texts and the worksheet's rows written in.
// Usage: node web/tools/assemble.mjs <cmake build dir> <out dir>

import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: assemble.mjs <cmake build dir> <out dir>');
  process.exit(2);
}
const pageDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'page');
const engineDir = join(buildDir, 'engine');
const read = (path) => readFileSync(path, 'utf8');
const template = read(join(pageDir, 'index.html'));
const engine = await createRequire(import.meta.url)(join(engineDir, 'norav_engine.js'))({
  wasmBinary: readFileSync(join(engineDir, 'norav_engine.wasm')),
});
const texts = engine.texts();

// The page comes with what it shows before any script runs, from the engine: its texts (which
// index.html names, %text:name%), the method's description, the worksheet's rows and the notes'
// count; and with all of the engine's texts as data for its script, which then only gives the
// page its behaviour. The page is laid out once, and reaches ready with few calls into the
// engine, each of which is compiled when first called.
const entities = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const escape = (text) => String(text).replace(/[&<>"]/g, (c) => entities[c]);
const textOf = (name) => {
  if (typeof texts[name] !== 'string') {
    throw new Error(`index.html names no text of the engine: ${name}`);
  }
  return escape(texts[name]);
};
const method = engine.methodDescription().map((text) => `      <p>${escape(text)}</p>`).join('\n');
// Each measure takes three rows of the grid: its fields, then room for the test field's message
// and for the retest field's. The fields take no keys until the script filters them.
const measures = engine.measures();
const field = (k, retest) => {
  const id = retest ? `Edit${k}` : `txtInput${k}`;
  return `    <input type="text" id="${id}" class="score ${retest ? 'retest' : 'test'}" ` +
      `inputmode="decimal" autocomplete="off" spellcheck="false" readonly\n` +
      `      aria-labelledby="Label${k} ${retest ? 'retest-heading' : 'test-heading'}" ` +
      `aria-describedby="${id}-message message">\n` +
      `    <p id="${id}-message" class="field-message" role="alert" hidden></p>`;
};
const rows = [
  ...measures.map((measure, i) => `    <label id="Label${i + 1}" for="txtInput${i + 1}">` +
      `${escape(measure.caption)}</label>\n${field(i + 1, false)}`),
  ...measures.map((measure, i) => field(i + 1, true)),
].join('\n');
const layout = `
${measures.map((measure, i) => {
  const k = i + 1;
  const row = 2 + 3 * i;
  return `#Label${k}, #txtInput${k}, #Edit${k} { grid-row: ${row}; }\n` +
      `#txtInput${k}-message { grid-row: ${row + 1}; }\n#Edit${k}-message { grid-row: ${row + 2}; }`;
}).join('\n')}
#notes-box, #memoComments { height: ${texts.notesCollapsedHeight}px; }
`;
const page = template.replace(/%text:(\w+)%/g, (match, name) => textOf(name))
  .replace('%METHOD%', () => method)
  .replace('%TEXTS%', () => JSON.stringify(texts).replace(/</g, '\\u003c'))
  .replace('%ROWS%', () => rows)
  .replace('%NOTESCOUNT%', () => escape(engine.notesCountText('')));
// Replaced by functions: a '$' in the scripts is no replacement pattern.
const fill = (csp, style, scripts, head = '') =>
  page.replace('%CSP%', () => csp).replace('%HEAD%', () => head)
    .replace('%STYLE%', () => style).replace('%SCRIPTS%', () => scripts);

// Nothing may reach another origin; the folder form fetches its own files, nothing else. The
// batch scorer's worker is made from the engine's script in the page (a blob: URL); the folder
// form's service worker and manifest are its own files.
const common = "default-src 'none'; base-uri 'none'; form-action 'none'; font-src 'none'; " +
    "media-src 'none'; object-src 'none'; frame-src 'none'";
const sha = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// Made afresh, so that the worker caches no file of an earlier build.
const site = join(outDir, 'site');
rmSync(site, { recursive: true, force: true });
mkdirSync(site, { recursive: true });
// app.js imports the others.
const modules = ['profile_svg.js', 'batch.js'];
for (const name of ['app.js', ...modules]) {
  copyFileSync(join(pageDir, name), join(site, name));
}
const styleSheet = `${read(join(pageDir, 'style.css'))}${layout}`;
writeFileSync(join(site, 'style.css'), styleSheet);
for (const name of ['norav_engine.js', 'norav_engine.wasm']) {
  copyFileSync(join(engineDir, name), join(site, name));
}
const iconDir = join(pageDir, '..', '..', 'packaging', 'icons');
copyFileSync(join(iconDir, 'org.norav.Zorevudo.svg'), join(site, 'icon.svg'));
copyFileSync(join(iconDir, 'org.norav.Zorevudo-256.png'), join(site, 'icon-256.png'));
writeFileSync(join(site, 'manifest.webmanifest'), `${JSON.stringify({
  name: texts.pageTitle, short_name: texts.pageTitle, description: texts.pageLead,
  start_url: './', scope: './', display: 'standalone', background_color: '#f4f4f2',
  theme_color: '#1b2a6b',
  icons: [{ src: 'icon.svg', sizes: 'any', type: 'image/svg+xml' },
          { src: 'icon-256.png', sizes: '256x256', type: 'image/png' }],
}, null, 2)}\n`);
// The browser will not load a module or the wasm from disk: opened as a file, the folder form
// says so at once, from this small inline script (allowed by its hash).
const startScript = `
if (location.protocol === 'file:') {
  const box = document.getElementById('message');
  box.textContent = ${JSON.stringify(texts.needsServer)};
  box.dataset.startup = 'needsServer';
  box.hidden = false;
}
`;
const index = fill(
    `${common}; img-src data: blob: 'self'; manifest-src 'self'; worker-src blob: 'self'; ` +
        `script-src 'self' ${sha(startScript)} 'wasm-unsafe-eval'; style-src 'self'; ` +
        "connect-src 'self'",
    '<link rel="stylesheet" href="style.css">',
    `<script>${startScript}</script>\n` +
        '<script src="norav_engine.js" data-engine></script>\n<script type="module" src="app.js"></script>',
    '<link rel="manifest" href="manifest.webmanifest">\n' +
        '<link rel="icon" href="icon.svg" type="image/svg+xml">\n');
writeFileSync(join(site, 'index.html'), index);
// The service worker caches every file of the folder; its cache's name changes with any of them.
const cached = readdirSync(site).filter((name) => name !== 'sw.js').sort();
const digest = createHash('sha256');
for (const name of cached) digest.update(readFileSync(join(site, name)));
const prefix = `${texts.pageTitle}-`;
writeFileSync(join(site, 'sw.js'), read(join(pageDir, 'sw.js'))
  .replace('%CACHE%', `${prefix}${texts.version}-${digest.digest('hex').slice(0, 12)}`)
  .replace('%PREFIX%', prefix)
  .replace('%FILES%', JSON.stringify(['./', ...cached])));

// The single file: the wasm as base64 on one line, which embedded_wasm.js, right after it,
// decodes and starts compiling; the engine's script; and the modules as one inline module. Each
// imported module keeps its own scope (its top-level names may repeat another's) and hands out
// what it exports; app.js's imports are dropped. Each inline block is allowed by its hash rather
// than by allowing every inline script.
const guard = (text) => text.replace(/<\/(script|style)/gi, '<\\/$1');
const scoped = (name) => {
  const text = read(join(pageDir, name));
  const exported = [...text.matchAll(/^export (?:async )?(?:function|const|let|class) (\w+)/gm)]
    .map((m) => m[1]);
  const body = text.replace(/^export /gm, '');
  return `const { ${exported.join(', ')} } = (() => {\n${body}\nreturn { ${exported.join(', ')} };\n})();`;
};
const appModule = read(join(pageDir, 'app.js')).replace(/^import .*from '\.\/[\w]+\.js';$/gm, '');
const moduleText = guard(`\n${modules.map(scoped).join('\n')}\n${appModule}\n`);
const engineText = guard(`\n${read(join(engineDir, 'norav_engine.js'))}\n`);
const wasmStartText = guard(`\n${read(join(pageDir, 'embedded_wasm.js'))}`);
const styleText = `\n${styleSheet}`;
const wasm = readFileSync(join(engineDir, 'norav_engine.wasm')).toString('base64');
writeFileSync(join(outDir, 'norav.html'), fill(
    `${common}; img-src data: blob:; worker-src blob:; ` +
        `script-src ${[wasmStartText, engineText, moduleText].map(sha).join(' ')} ` +
        "'wasm-unsafe-eval'; " +
        `style-src ${sha(styleText)}; connect-src 'none'`,
    `<style>${styleText}</style>`,
    `<script type="application/octet-stream" id="engine-wasm">${wasm}</script>\n` +
        `<script>${wasmStartText}</script>\n` +
        `<script data-engine>${engineText}</script>\n<script type="module">${moduleText}</script>`));
