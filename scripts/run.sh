#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake --preset release
cmake --build --preset release --target NORAV_Zorevudo -j"$(nproc)"
exec ./build/release/src/app/NORAV_Zorevudo
