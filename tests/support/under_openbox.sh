#!/usr/bin/env bash
# Runs a command on a virtual X display with the openbox window manager, as on a desktop:
#   under_openbox.sh COMMAND [ARGS...]
set -euo pipefail
display=""
for n in $(seq 90 140); do
    if [[ ! -e /tmp/.X${n}-lock && ! -e /tmp/.X11-unix/X${n} ]]; then display=":${n}"; break; fi
done
[[ -n "$display" ]] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
wm=""
cleanup() {
    [[ -n "$wm" ]] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 1 100); do
    [[ -e /tmp/.X11-unix/X${display#:} ]] && break
    sleep 0.05
done
openbox &
wm=$!
sleep 0.5
QT_QPA_PLATFORM=xcb "$@"
