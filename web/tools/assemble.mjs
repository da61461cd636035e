// Builds the page's two forms from web/page and the engine that emscripten built:
//   <out>/site/        index.html, style.css, the page's modules, norav_engine.{js,wasm}
//   <out>/norav.html   the same page in one file: style, scripts and the wasm (base64) inside
// Usage: node web/tools/assemble.mjs <cmake build dir> <out dir>

import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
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
const fill = (csp, style, scripts) =>
  template.replace('%CSP%', () => csp).replace('%STYLE%', () => style)
    .replace('%SCRIPTS%', () => scripts);

// Nothing may reach another origin; the folder form fetches its own files, nothing else. The
// batch scorer's worker is made from the engine's script in the page (a blob: URL).
const common = "default-src 'none'; base-uri 'none'; form-action 'none'; img-src data: blob:; " +
    "font-src 'none'; media-src 'none'; object-src 'none'; frame-src 'none'; worker-src blob:";

const site = join(outDir, 'site');
mkdirSync(site, { recursive: true });
// app.js imports the others.
const modules = ['profile_svg.js', 'batch.js'];
for (const name of ['style.css', 'app.js', ...modules]) {
  copyFileSync(join(pageDir, name), join(site, name));
}
for (const name of ['norav_engine.js', 'norav_engine.wasm']) {
  copyFileSync(join(engineDir, name), join(site, name));
}
writeFileSync(join(site, 'index.html'), fill(
    `${common}; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; connect-src 'self'`,
    '<link rel="stylesheet" href="style.css">',
    '<script src="norav_engine.js" data-engine></script>\n<script type="module" src="app.js"></script>'));

// The single file: the modules become one inline module. Each imported module keeps its own
// scope (its top-level names may repeat another's) and hands out what it exports; app.js's
// imports are dropped. Each inline block is allowed by its hash rather than by allowing every
// inline script.
const sha = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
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
    `${common}; script-src ${sha(engineText)} ${sha(moduleText)} 'wasm-unsafe-eval'; ` +
        `style-src ${sha(styleText)}; connect-src 'none'`,
    `<style>${styleText}</style>`,
    `<script type="application/octet-stream" id="engine-wasm">\n${wrapped}</script>\n` +
        `<script data-engine>${engineText}</script>\n<script type="module">${moduleText}</script>`));
