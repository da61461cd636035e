# Sourced by the scripts that drive the desktop program on an X display with xdotool. The caller
# sets `pid` to the program's process and may set `scratch` to a folder removed at the end.
pid=""
scratch="$(mktemp -d)"
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# The first visible window that matches the search's criteria (by default all of them), once it
# is there. xdotool gives up with BadWindow when a window goes while it walks the window tree (a
# box closing, say), so the search is made again until the time is up.
search_window() {
    local id=""
    for _ in $(seq 200); do
        id="$(xdotool search --all --onlyvisible "$@" 2>/dev/null | head -n 1)" || id=""
        [[ -n "$id" ]] && break
        sleep 0.1
    done
    echo "$id"
}

# The first visible window whose name matches, once it is there.
find_window() {
    local id
    id="$(search_window --name "$1")"
    [[ -n "$id" ]] || fail "no window named like '$1'"
    echo "$id"
}

# Test score 20 and retest score 30 of the first measure typed into the worksheet, then Alt+C.
compute_a_case() {
    xdotool windowactivate --sync "$1"
    xdotool type --delay 20 20
    for _ in 1 2 3 4 5 6 7; do xdotool key Tab; done
    xdotool type --delay 20 30
    xdotool key alt+c
}

# Exit in the results viewer, from Return to Worksheet with the keyboard, and Yes in the box.
exit_from_viewer() {
    xdotool windowactivate --sync "$1"
    xdotool key Tab  # from Return to Worksheet to Exit
    xdotool key space
    local box
    box="$(find_window '^Confirm$')"
    xdotool windowactivate --sync "$box"
    xdotool key y
}

# The program has ended, after what $1 says, with status 0.
expect_ended() {
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && fail "the program still runs after $1"
    local status=0
    wait "$pid" || status=$?
    pid=""
    ((status == 0)) || fail "the program ended with status $status after $1"
}
