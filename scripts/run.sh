#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNORAV_BUILD_UI=ON -DNORAV_BUILD_TESTS=OFF \
    -DNORAV_BUILD_BENCH=OFF
cmake --build build/release --target NORAV_Zorevudo -j"$(nproc)"
exec ./build/release/src/app/NORAV_Zorevudo
