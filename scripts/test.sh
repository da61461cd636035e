#!/usr/bin/env bash
# Installs what is missing, builds everything (program, batch scorer, tests, benchmarks) and runs
# every test: the release build, then the core library again under AddressSanitizer and
# UndefinedBehaviorSanitizer so that a leak or an overflow fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DNORAV_BUILD_UI=ON -DNORAV_BUILD_TESTS=ON \
    -DNORAV_BUILD_BENCH=ON -DNORAV_SANITIZE=OFF
cmake --build build/test -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/test --output-on-failure -j"$jobs"

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Release -DNORAV_SANITIZE=ON -DNORAV_BUILD_UI=OFF \
    -DNORAV_BUILD_TESTS=ON -DNORAV_BUILD_BENCH=OFF
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs"
