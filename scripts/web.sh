#!/usr/bin/env bash
# Builds the browser page into build/web/ (the web workflow preset): the engine compiled to
# WebAssembly with Debian's emscripten, then the page in two forms:
#   build/web/site/       the folder form, for a web server (index.html, its scripts, the wasm)
#   build/web/norav.html  one self-contained file (scripts and wasm inside) that works from disk
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset web
echo "Built build/web/norav.html and build/web/site/"
