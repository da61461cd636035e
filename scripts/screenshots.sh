#!/usr/bin/env bash
# Renders the worksheet and the results viewer, filled with an example case, to
# docs/worksheet.png, docs/results-viewer.png and docs/change-profile.png (the viewer's change
# profile page), offscreen, no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake --preset release
cmake --build --preset release --target norav_grab_windows -j"$(nproc)"
build_dir=build/release
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$build_dir/src/app/norav_grab_windows" docs/worksheet.png \
    docs/results-viewer.png docs/change-profile.png
echo "Wrote docs/worksheet.png, docs/results-viewer.png and docs/change-profile.png"
