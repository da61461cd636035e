#!/usr/bin/env bash
# The installed desktop program, run as an ordinary user (nobody) who cannot write its folder,
# under a window manager (see with_window_manager.sh): Compute works and keeps the saved
# worksheet file in the user's data folder instead of beside the program, Help > About opens, and
# Exit then Yes ends the program with status 0.
set -euo pipefail
program="$1"
user=nobody
source "$(dirname "$0")/../support/driving.sh"

chmod 755 "$scratch"
home="$scratch/home"
mkdir "$home"
chown "$user" "$home"
as_user=(env -i "DISPLAY=$DISPLAY" "HOME=$home" QT_QPA_PLATFORM=xcb PATH=/usr/bin:/bin
    setpriv --reuid="$user" --regid=nogroup --clear-groups)
folder="$(dirname "$program")"
"${as_user[@]}" test -w "$folder" && fail "$user may write $folder, so this proves nothing"
saved="$home/.local/share/NORAV_Zorevudo/NORAV_Zorevudo.txt"

"${as_user[@]}" "$program" 2>"$scratch/stderr" &
pid=$!
worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
compute_a_case "$worksheet"
viewer="$(find_window '^Results viewer: ')"
[[ -f "$saved" ]] || fail "Compute left no saved worksheet file in the user's data folder"
[[ "$(cat "$saved")" == "20        " ]] || fail "the saved worksheet file holds '$(cat "$saved")'"
[[ -e "$folder/NORAV_Zorevudo.txt" ]] && fail "a saved worksheet file beside the installed program"
echo "saved worksheet file: ${saved#"$home"/} holds '$(cat "$saved")'"

# Help > About, then its OK.
xdotool windowactivate --sync "$viewer"
xdotool key alt+h Down Return  # the Help menu's second item
about="$(find_window '^About NORAV_Zorevudo$')"
xdotool windowactivate --sync "$about"
xdotool key Return
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^About NORAV_Zorevudo$' >/dev/null || break
    sleep 0.05
done
echo "Help > About opened and closed"

exit_from_viewer "$viewer"
expect_ended "Exit and Yes"
echo "the installed program ended by Exit and Yes with status 0"
