#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything (program, batch scorer,
# tests, benchmarks) and runs every test, the browser page's among them (label web: its engine
# built with emscripten, run under node and in Chromium); then the core and the batch scorer
# again under AddressSanitizer and UndefinedBehaviorSanitizer so that a leak or an overflow fails
# the run. The engine is also built for Windows and its tests run under Wine. Last, as root, the
# Debian package's round trip (scripts/package-test.sh): built, installed, used, removed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/check-format.sh
jobs="$(nproc)"

cmake --preset test
cmake --build --preset test -j"$jobs"
ctest --preset test -j"$jobs"

# The engine, its tests and norav-score built for Windows and run under Wine.
bash scripts/windows-test.sh

# The report-level tests again with the extended type made double, as it is with some compilers.
cmake --preset double
cmake --build --preset double -j"$jobs"
ctest --preset double -j"$jobs"

cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

if ((EUID == 0)); then
    bash scripts/package-test.sh
else
    echo "SKIP: the package's round trip installs a package; run scripts/package-test.sh as root"
fi
