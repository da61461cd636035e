// Builds the page's two forms from web/page and the engine that emscripten built:
//   <out>/site/        index.html, style.css, the page's modules, norav_engine.{js,wasm}, and
//                      what makes it installable: its manifest, icons and service worker (sw.js)
//   <out>/norav.html   the same page in one file: style, scripts and the wasm (base64) inside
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
// Replaced by functions: a '$' in the scripts is no replacement pattern.
const fill = (csp, style, scripts, head = '') =>
  template.replace('%CSP%', () => csp).replace('%HEAD%', () => head)
    .replace('%STYLE%', () => style).replace('%SCRIPTS%', () => scripts);
// The engine's texts for what the page says before its own script runs (its name, version and
// the message of the folder form opened from disk).
const engine = await createRequire(import.meta.url)(join(engineDir, 'norav_engine.js'))({
  wasmBinary: readFileSync(join(engineDir, 'norav_engine.wasm')),
});
const texts = engine.texts();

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
for (const name of ['style.css', 'app.js', ...modules]) {
  copyFileSync(join(pageDir, name), join(site, name));
}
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

// The single file: the modules become one inline module. Each imported module keeps its own
// scope (its top-level names may repeat another's) and hands out what it exports; app.js's
// imports are dropped. Each inline block is allowed by its hash rather than by allowing every
// inline script.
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
const styleText = `\n${read(join(pageDir, 'style.css'))}\n`;
const wasm = readFileSync(join(engineDir, 'norav_engine.wasm')).toString('base64');
const wrapped = wasm.replace(/.{1,120}/g, '$&\n');
writeFileSync(join(outDir, 'norav.html'), fill(
    `${common}; img-src data: blob:; worker-src blob:; ` +
        `script-src ${sha(engineText)} ${sha(moduleText)} 'wasm-unsafe-eval'; ` +
        `style-src ${sha(styleText)}; connect-src 'none'`,
    `<style>${styleText}</style>`,
    `<script type="application/octet-stream" id="engine-wasm">\n${wrapped}</script>\n` +
        `<script data-engine>${engineText}</script>\n<script type="module">${moduleText}</script>`));
