#!/usr/bin/env bash
# The changeover between two people in the built program, driven with the keys a clinician
# presses under a window manager (see with_window_manager.sh): patient A computed, back to the
# worksheet, New Case (Ctrl+N) answered Yes because A's report was never saved, patient B typed
# with the retests of Design Learning and Speed of Information Processing left blank, computed,
# and saved through the real save dialog. The saved report is B's alone, with those two measures
# missing; nothing of A is in it. A score of "-" alone is refused with the numeric-only warning.
set -euo pipefail
program="$1"
source "$(dirname "$0")/../support/driving.sh"
runtime="$(mktemp -d)"
export XDG_RUNTIME_DIR="$runtime"
trap 'cleanup; rm -rf "$runtime"' EXIT

cp "$program" "$scratch/"
"$scratch/$(basename "$program")" 2>"$scratch/stderr" &
pid=$!

# Types each text followed by Tab, so that an empty text leaves its field blank.
type_fields() {
    for text in "$@"; do
        [[ -n "$text" ]] && xdotool type --delay 20 "$text"
        xdotool key Tab
    done
}

# Waits until no window named like $1 is shown.
expect_gone() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    fail "the window '$1' stays"
}

# The worksheet's fields in tab order: tests 1 to 7, retests 1 to 7, then the notes.
worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
xdotool windowactivate --sync "$worksheet"
type_fields 40 35 30 25 50 30 60 45 38 35 28 55 35 66
xdotool type --delay 20 "Patient A"
xdotool key alt+c
viewer="$(find_window '^Results viewer: ')"
xdotool windowactivate --sync "$viewer"
xdotool key Return  # Return to Worksheet has the focus
worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
xdotool windowactivate --sync "$worksheet"
xdotool key ctrl+n
box="$(find_window '^Confirm$')"
xdotool windowactivate --sync "$box"
xdotool key y
expect_gone '^Confirm$'

# New Case put the focus in the first test field.
worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
xdotool windowactivate --sync "$worksheet"
type_fields 20 22 30 28 45 25 70 30 25 35 30 50 "" ""
xdotool type --delay 20 "Patient B"
xdotool key alt+c
viewer="$(find_window '^Results viewer: ')"
xdotool windowactivate --sync "$viewer"
xdotool key ctrl+s
dialog="$(search_window --pid "$pid" --name '^Save')"
[[ -n "$dialog" ]] || fail "Save Output opened no dialog"
xdotool windowactivate --sync "$dialog"
saved="$scratch/patient-b.txt"
xdotool key ctrl+a
xdotool type --delay 10 "$saved"
xdotool key Return
for _ in $(seq 200); do
    [[ -s "$saved" ]] && break
    sleep 0.05
done
[[ -s "$saved" ]] || fail "Save Output wrote no file"

report="$(tr -d '\r' <"$saved")"
grep -q "User's Notes: Patient B" <<<"$report" || fail "the saved report is not patient B's"
grep -q "Patient A" <<<"$report" && fail "patient A's report is in patient B's file"
headings="$(grep -c '^NORAV_Zorevudo\.EXE: ' <<<"$report")"
((headings == 1)) || fail "the saved file holds $headings reports"
for measure in "Design Learning" "Speed Info Processing"; do
    grep -Eq "^ $measure +-- +-- +--" <<<"$report" ||
        fail "$measure is not missing in patient B's report"
done
grep -Eq "^ List Learning \(1 to 5\) +45 +50 " <<<"$report" ||
    fail "patient B's List Learning line is not there"

# Back to the worksheet: a "-" alone in Figure Delayed's test field is no score.
xdotool windowactivate --sync "$viewer"
xdotool key Return  # Return to Worksheet keeps the focus over the save
worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
xdotool windowactivate --sync "$worksheet"
xdotool key ctrl+n  # saved: no question
xdotool key Tab
xdotool type --delay 20 "-"
xdotool key alt+c
warning="$(search_window --pid "$pid" --name '^Warning$')"
[[ -n "$warning" ]] || fail "a lone '-' raised no warning"
xdotool windowactivate --sync "$warning"
xdotool key Return
expect_gone '^Warning$'
xdotool search --onlyvisible --name '^Results viewer: ' >/dev/null 2>&1 &&
    fail "a lone '-' was computed"

xdotool windowactivate --sync "$worksheet"
xdotool key alt+F4
expect_ended "the worksheet's close box"
echo "PASS"
