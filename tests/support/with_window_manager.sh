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
xvfb_pid=""
openbox_pid=""
stop() {
    for pid in "$openbox_pid" "$xvfb_pid"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    openbox_pid=""
    xvfb_pid=""
}
trap 'stop; rm -rf "$scratch"' EXIT

# Polls a condition for up to ten seconds.
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}
display_answers() { xprop -root -display "$DISPLAY" >/dev/null 2>&1; }
manager_announced() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# On a loaded machine a fresh server or window manager now and then fails to come up, so a
# failed start is tried again from scratch before the run counts as broken.
start_display() {
    : >"$scratch/display"
    # Xvfb picks a free display number and writes it to the descriptor it is given.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" \
        2>"$scratch/xvfb.log" &
    xvfb_pid=$!
    wait_for test -s "$scratch/display" || return 1
    export DISPLAY=":$(head -n 1 "$scratch/display")"
    # The server is up once it answers a request, and only then may openbox connect.
    wait_for display_answers || return 1
    openbox 2>"$scratch/openbox.log" &
    openbox_pid=$!
    # The window manager is in charge once it has announced itself on the root window.
    wait_for manager_announced
}

started=""
for attempt in 1 2 3; do
    if start_display; then
        started=yes
        break
    fi
    echo "attempt $attempt: the virtual display with openbox did not come up"
    cat "$scratch/xvfb.log" "$scratch/openbox.log" 2>/dev/null || true
    stop
done
[[ -n "$started" ]] || { echo "openbox did not start"; exit 1; }

export QT_QPA_PLATFORM=xcb
"$@"
