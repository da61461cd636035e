#!/usr/bin/env bash
# Builds the browser page into build/web/: the engine compiled to WebAssembly with Debian's
# emscripten, then the page in two forms:
#   build/web/site/     the folder form, for a web server (index.html, its scripts, the wasm)
#   build/web/norav.html  one self-contained file (scripts and wasm inside) that works from disk
# Another folder than build/web may be given as the argument (the tests build into theirs).
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten runs its JavaScript optimiser with the packaged acorn.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
jobs="${NORAV_JOBS:-$(nproc)}"

out="${1:-build/web}"
emcmake cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release \
    -DNORAV_BUILD_UI=OFF -DNORAV_BUILD_TESTS=OFF -DNORAV_BUILD_BENCH=OFF >/dev/null
cmake --build "$out/cmake" -j"$jobs" --target norav_engine

node web/tools/assemble.mjs "$out/cmake" "$out"
echo "Built $out/norav.html and $out/site/"
