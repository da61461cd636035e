#!/usr/bin/env bash
# Runs a command on a fresh virtual X display managed by openbox, so that window behaviour that
# depends on a window manager (frames, minimizing, close requests) is checked for real. The
# command sees DISPLAY and QT_QPA_PLATFORM=xcb. Exits 77, which ctest counts as skipped, when
# Xvfb, openbox or the X tools the checks use are not installed.
set -euo pipefail
for tool in Xvfb openbox xdotool xprop xwininfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

scratch="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do
    [[ -s "$scratch/display" ]] && break
    sleep 0.05
done
[[ -s "$scratch/display" ]] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"

openbox 2>"$scratch/openbox.log" &
pids+=($!)
# The window manager is in charge once it has announced itself on the root window.
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || { echo "openbox did not start"; exit 1; }

export QT_QPA_PLATFORM=xcb
"$@"
