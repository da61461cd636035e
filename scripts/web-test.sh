#!/usr/bin/env bash
# Runs one of the browser page's tests on a page that the web workflow (scripts/web.sh) built:
#   web-test.sh engine <web build folder> <native norav-score>   the wasm engine under node
#   web-test.sh page   <web build folder> <native norav-score>   the page in Chromium
#   web-test.sh typed  <web build folder> <native norav-score>   the typed cases in the browser
#                                                                 NORAV_WEB_BROWSER names
#                                                                 (chromium, firefox)
# The page test installs puppeteer-core and axe-core from tests/web/package-lock.json when it is missing and
# leaves its screenshot of the page in <web build folder>/web-page.png.
set -euo pipefail
cd "$(dirname "$0")/.."
what="$1" out="$2" scorer="$3"
if [[ ! -f "$out/norav.html" || ! -f "$out/site/index.html" ]]; then
    echo "No page in $out: build it first (cmake --workflow --preset web, or bash scripts/web.sh)" >&2
    exit 1
fi
case "$what" in
    engine) exec node tests/web/engine_test.mjs "$out" "$scorer" ;;
    page | typed)
        if [[ ! -d tests/web/node_modules/puppeteer-core || ! -d tests/web/node_modules/axe-core ]]; then
            (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
        fi
        if [[ "$what" == typed ]]; then exec node tests/web/typed_test.mjs "$out" "$scorer"; fi
        exec node tests/web/page_test.mjs "$out" "$scorer" "$out/web-page.png"
        ;;
    *) echo "usage: $0 engine|page|typed <web build folder> <norav-score>" >&2; exit 2 ;;
esac
