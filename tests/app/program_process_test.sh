#!/usr/bin/env bash
# The built program as the user runs it, under a window manager (see with_window_manager.sh):
# the worksheet, the results viewer and the start-up error box open with their frames centred on
# the work area, both windows carry the class that the desktop entry names and the program's icon
# in several sizes, a second instance opens its worksheet one step lower and to the right of the
# first one's, the viewer asks for a title bar without buttons, Exit then Yes in the viewer
# typed on the keyboard ends the process, and so does the worksheet's close box.
set -euo pipefail
program="$1"
desktop_entry="$2"
source "$(dirname "$0")/../support/driving.sh"
# The instances' locks in a folder of this test's own, so that programs started by other tests at
# the same time do not count as earlier instances.
runtime="$(mktemp -d)"
export XDG_RUNTIME_DIR="$runtime"
trap 'cleanup; rm -rf "$runtime"' EXIT

# Twice the frame's centre minus twice the work area's centre, "dx dy", from what the X server and
# the window manager report: the client's place and size, and the frame's extents.
frame_offset() {
    local info x y w h l r t b ax ay aw ah
    info="$(xwininfo -id "$1")"
    x="$(awk -F: '/Absolute upper-left X/ {print $2}' <<<"$info")"
    y="$(awk -F: '/Absolute upper-left Y/ {print $2}' <<<"$info")"
    w="$(awk -F: '/Width/ {print $2}' <<<"$info")"
    h="$(awk -F: '/Height/ {print $2}' <<<"$info")"
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    read -r ax ay aw ah _ < <(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ,)
    echo "$((2 * (x - l) + w + l + r - 2 * ax - aw)) $((2 * (y - t) + h + t + b - 2 * ay - ah))"
}

# The frame's centre is within a pixel of the work area's; the program may place the window once
# more after the window manager has framed it, so its final place is awaited.
expect_centred() {
    local offset=""
    for _ in $(seq 200); do
        offset="$(frame_offset "$1" 2>/dev/null)" || offset=""
        if [[ -n "$offset" ]]; then
            read -r dx dy <<<"$offset"
            ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2)) && return 0
        fi
        sleep 0.05
    done
    fail "$2 is not centred: twice its frame centre is off by ($offset)"
}

# The place of the window's frame, "x y".
frame_corner() {
    local info x y l t
    info="$(xwininfo -id "$1")"
    x="$(awk -F: '/Absolute upper-left X/ {print $2}' <<<"$info")"
    y="$(awk -F: '/Absolute upper-left Y/ {print $2}' <<<"$info")"
    read -r l _ t _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    echo "$((x - l)) $((y - t))"
}

start_program() {
    rm -rf "${scratch:?}"/*
    cp "$program" "$scratch/"  # the saved worksheet file goes next to the program
    if [[ "${1:-}" == "unreadable saved worksheet" ]]; then
        mkdir "$scratch/NORAV_Zorevudo.txt"
    fi
    "$scratch/$(basename "$program")" 2>"$scratch/stderr" &
    pid=$!
}

# A report in the viewer, then Exit and Yes from the keyboard.
start_program
worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
expect_centred "$worksheet" "the worksheet"
compute_a_case "$worksheet"
viewer="$(find_window '^Results viewer: ')"
expect_centred "$viewer" "the results viewer"

# The window class (the second string of WM_CLASS) is how docks and task bars find the desktop
# entry; _NET_WM_ICON holds the icon in every size the program offers.
wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")"
[[ -n "$wm_class" ]] || fail "the desktop entry names no StartupWMClass"
for window in "$worksheet" "$viewer"; do
    class="$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')"
    [[ "$class" == "$wm_class" ]] ||
        fail "window class '$class' is not the desktop entry's StartupWMClass '$wm_class'"
    sizes="$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | wc -l)"
    ((sizes >= 3)) || fail "the window offers its icon in $sizes sizes"
done

# Motif hints: which fields count, functions, decorations. Functions left out mean all of them.
read -r given functions decorations _ < <(xprop -id "$viewer" _MOTIF_WM_HINTS | sed -n 's/.*= //p' |
    tr -d ,)
((given & 1)) || fail "the viewer leaves every function, closing included, to the window manager"
((functions & (0x1 | 0x8 | 0x10 | 0x20))) && fail "the viewer asks to be closed, minimized or maximized"
((given & 2)) || fail "the viewer leaves its decorations to the window manager"
((decorations & (0x1 | 0x10 | 0x20 | 0x40))) && fail "the viewer asks for a menu or window buttons"
((decorations & 0x8)) || fail "the viewer asks for no title bar"

# Minimized by the window manager, the viewer comes back at once: with the worksheet hidden,
# nothing of the program would be left on screen.
xdotool windowminimize "$viewer"
for _ in $(seq 200); do
    xwininfo -id "$viewer" | grep -q "Map State: IsViewable" && break
    sleep 0.05
done
xwininfo -id "$viewer" | grep -q "Map State: IsViewable" || fail "the viewer stays minimized"

exit_from_viewer "$viewer"
expect_ended "Exit and Yes in the results viewer"

# An error box at start, then the worksheet, both centred; the worksheet's close box ends it.
start_program "unreadable saved worksheet"
box="$(find_window '^Norav_zorevudo$')"
expect_centred "$box" "the start-up error box"
xdotool windowactivate --sync "$box"
xdotool key Return
worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
expect_centred "$worksheet" "the worksheet after the start-up error box"
xdotool windowactivate --sync "$worksheet"
xdotool key alt+F4  # openbox's close request
expect_ended "the worksheet's close box"

# Two instances: the second one's worksheet is one step (32 pixels) lower and to the right.
start_program
first_pid="$pid"
first="$(search_window --pid "$first_pid" --name '^NORAV_Zorevudo')"
expect_centred "$first" "the first instance's worksheet"
"$scratch/$(basename "$program")" 2>"$scratch/stderr2" &
second_pid=$!
trap 'kill "$second_pid" 2>/dev/null || true; cleanup; rm -rf "$runtime"' EXIT
second="$(search_window --pid "$second_pid" --name '^NORAV_Zorevudo')"
[[ -n "$first" && -n "$second" ]] || fail "the two instances' worksheets are not both shown"
offset=""
for _ in $(seq 200); do
    read -r x1 y1 < <(frame_corner "$first")
    read -r x2 y2 < <(frame_corner "$second")
    offset="$((x2 - x1)) $((y2 - y1))"
    [[ "$offset" == "32 32" ]] && break
    sleep 0.05
done
[[ "$offset" == "32 32" ]] || fail "the second instance's worksheet is off the first one's by ($offset)"
echo "PASS"
