#!/usr/bin/env bash
# The Windows desktop program under Wine, on a virtual display with openbox
# (tests/support/with_window_manager.sh), in a Wine prefix of its own made for the run:
#   - the program folder as unpacked from the zip starts, shows the worksheet and computes,
#     which it refuses after a failed self-test (norav-score.exe's self-test is run too); a table
#     of cases typed on the keyboard and computed, with New Case and Clear Data between them,
#     gives the same reports as the Linux program driven by the same keys, saved through Save
#     Output, byte for byte (CR LF both); the case summary exports a one-page PDF; Exit and Yes
#     end the process; the saved worksheet file is beside the program; the About box names
#     Windows and Qt
#   - the MSI installs into Program Files with a Start menu entry and an entry in the installed
#     programs; the installed program starts and computes; a newer MSI replaces it; removing
#     it leaves none of its files
# Writes docs/windows-desktop.png (the results viewer under Wine) when asked with --screenshot.
# Arguments: the dist folder of scripts/windows-desktop.sh and the Linux program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [[ -z "${NORAV_WINDOWS_DESKTOP_DISPLAY:-}" ]]; then
    NORAV_WINDOWS_DESKTOP_DISPLAY=1 exec bash "$here/tests/support/with_window_manager.sh" \
        bash "$0" "$@"
fi
screenshot=""
if [[ "${1:-}" == --screenshot ]]; then
    screenshot="$here/docs/windows-desktop.png"
    shift
fi
dist="$(cd "$1" && pwd)"
linux_program="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
source "$here/tests/support/driving.sh"
runtime="$(mktemp -d)"
export XDG_RUNTIME_DIR="$runtime"
stop_wine() { WINEPREFIX="$scratch/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true; }
trap 'stop_wine; cleanup; rm -rf "$runtime"' EXIT

# A failure shows what was on the screen, when NORAV_FAILURE_SHOT names a file for it.
fail() {
    echo "FAIL: $*" >&2
    [[ -z "${NORAV_FAILURE_SHOT:-}" ]] || import -window root "$NORAV_FAILURE_SHOT" || true
    exit 1
}

export NORAV_WINEPREFIX="$scratch/wine"
wine() { env -u QT_QPA_PLATFORM bash "$here/scripts/wine-run.sh" "$@"; }
wine_wait() { WINEPREFIX="$NORAV_WINEPREFIX" /usr/lib/wine/wineserver -w; }
# The Windows name of a path here (Wine's drive Z: is the root folder).
windows_path() { echo "Z:${1//\//\\}"; }
wine wineboot -i >/dev/null 2>&1
wine_wait

# Types each text followed by Tab, so that an empty text leaves its field blank.
type_fields() {
    for text in "$@"; do
        [[ -n "$text" ]] && xdotool type --delay 20 "$text"
        xdotool key Tab
    done
}

# Waits for a file to be written whole: there and no longer growing.
expect_file() {
    local size=-1
    for _ in $(seq 200); do
        if [[ -s "$1" ]]; then
            [[ "$(stat -c %s "$1")" == "$size" ]] && return 0
            size="$(stat -c %s "$1")"
        fi
        sleep 0.1
    done
    fail "$2 wrote no file $1"
}

# The Windows program's visible window without a title, once it is there.
untitled_window() {
    local window
    for _ in $(seq 100); do
        for window in $(xdotool search --onlyvisible --class '^norav_zorevudo\.exe$' 2>/dev/null); do
            [[ -z "$(xdotool getwindowname "$window" 2>/dev/null)" ]] && echo "$window" && return
        done
        sleep 0.1
    done
}

# In the save dialog that $1 opened (Save Output or an export), the name typed as $2.
save_as() {
    local dialog
    # Wine's dialog has no title where Windows' says "Save As"; Qt's says "Save As".
    if [[ "$run" == windows ]]; then
        dialog="$(untitled_window)"
    else
        dialog="$(search_window --pid "$pid" --name '^Save')"
    fi
    [[ -n "$dialog" ]] || fail "$1 opened no dialog"
    xdotool windowactivate --sync "$dialog"
    xdotool key End shift+Home  # Wine's edit box takes Ctrl+A as Home
    xdotool type --delay 10 "$2"
    xdotool key Return
}

# Help > About in the viewer names Windows and the Qt it was built with; the box's text is copied
# with Ctrl+C and read back from the clipboard, which Wine shares with the X display.
about_names_the_build() {
    local box text qt
    xdotool windowactivate --sync "$1"
    xdotool key alt+h Down Return  # the Help menu's second item
    box="$(find_window '^About NORAV_Zorevudo$')"
    xdotool windowactivate --sync "$box"
    xdotool key ctrl+c
    sleep 0.5
    text="$(python3 -c 'import tkinter; print(tkinter.Tk().clipboard_get())')"
    xdotool key Return
    qt="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
    grep -Fq "and Qt ${qt%%+*} for Windows (x86_64)." <<<"$text" ||
        fail "the About box does not name Windows and Qt ${qt%%+*}: $text"
}

# The cases, each the fields in tab order (tests 1 to 7, retests 1 to 7) and the notes.
case_fields=(
    "40 35 30 25 50 30 60 45 38 35 28 55 35 66|Patient A, worked through"
    "12.5 0.5 59.9 30.05 74.99 44.5 76.1 13.25 79.5 0.1 30.04 0.01 44.5 0|Fractions"
    "0 80 0 60 0 45 0 80 0 60 0 75 0 120|The corners of the ranges"
    "20 22 30 28 45 25 70 30 25 35 30 50 _ _|Two retests not given"
)
# After the last case, Clear Data keeps the retests; the tests and notes typed again.
cleared_tests=(18 20 25 30 40 22 65)
cleared_notes="After Clear Data"

# Drives one program through the cases; $1 names the run, $2 turns a path into the one typed.
# The reports go to $scratch/$1/case<n>.txt.
run_cases() {
    local run="$1" to_typed="$2" out="$scratch/$1" worksheet viewer number=0 entry
    mkdir -p "$out"
    worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
    for entry in "${case_fields[@]}"; do
        number=$((number + 1))
        local fields notes
        read -r -a fields <<<"${entry%%|*}"
        notes="${entry#*|}"
        xdotool windowactivate --sync "$worksheet"
        ((number == 1)) || xdotool key ctrl+n  # saved before: no question
        type_fields "${fields[@]/#_/}"
        xdotool type --delay 20 "$notes"
        xdotool key alt+c
        viewer="$(find_window '^Results viewer: ')"
        xdotool windowactivate --sync "$viewer"
        xdotool key ctrl+s
        save_as "Save Output" "$("$to_typed" "$out/case$number.txt")"
        expect_file "$out/case$number.txt" "Save Output"
        if ((number == 1)); then
            xdotool windowactivate --sync "$viewer"
            xdotool key ctrl+shift+e
            save_as "Export Case Summary" "$("$to_typed" "$out/summary.pdf")"
            expect_file "$out/summary.pdf" "Export Case Summary"
            [[ "$run" == windows ]] && about_names_the_build "$viewer"
        fi
        xdotool windowactivate --sync "$viewer"
        xdotool key Return  # Return to Worksheet keeps the focus over the save
        worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
    done

    # Clear Data (Alt+D) empties the tests and the notes.
    xdotool windowactivate --sync "$worksheet"
    xdotool key alt+d
    type_fields "${cleared_tests[@]}" "" "" "" "" "" "" ""
    xdotool type --delay 20 "$cleared_notes"
    xdotool key alt+c
    viewer="$(find_window '^Results viewer: ')"
    if [[ -n "$screenshot" && "$run" == windows ]]; then
        sleep 1  # painted
        import -frame -window "$viewer" "$screenshot"
    fi
    xdotool windowactivate --sync "$viewer"
    xdotool key ctrl+s
    number=$((number + 1))
    save_as "Save Output" "$("$to_typed" "$out/case$number.txt")"
    expect_file "$out/case$number.txt" "Save Output"
    exit_from_viewer "$viewer"
    expect_ended "Exit and Yes in the results viewer ($run)"
}
as_is() { echo "$1"; }

# The Linux program, as the reference.
cp "$linux_program" "$scratch/"
QT_QPA_PLATFORM=xcb "$scratch/$(basename "$linux_program")" 2>"$scratch/linux.err" &
pid=$!
run_cases linux as_is

# The program folder as unpacked from the zip, in a folder of its own.
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && unzip -q "$dist"/NORAV_Zorevudo-*-windows-x86_64.zip)
program="$(echo "$scratch"/unpacked/NORAV_Zorevudo-*/NORAV_Zorevudo.exe)"
[[ -f "$program" ]] || fail "the zip holds no NORAV_Zorevudo.exe"
wine "$(dirname "$program")/norav-score.exe" --self-test >/dev/null ||
    fail "norav-score.exe from the program folder fails its self-test"
wine "$program" 2>"$scratch/windows.err" &
pid=$!
run_cases windows windows_path
[[ -f "$(dirname "$program")/NORAV_Zorevudo.txt" ]] ||
    fail "the unpacked program kept no saved worksheet file beside itself"

for report in "$scratch"/linux/case*.txt; do
    name="$(basename "$report")"
    cmp -s "$report" "$scratch/windows/$name" || {
        diff <(tr -d '\r' <"$report") <(tr -d '\r' <"$scratch/windows/$name") | head -20
        fail "$name differs between Linux and Windows"
    }
    lines="$(wc -l <"$report")"
    crlf="$(grep -c $'\r$' "$report")"
    ((lines > 10 && crlf == lines)) || fail "$name has $crlf CR LF line ends in $lines lines"
done
grep -q "User's Notes: $cleared_notes" "$scratch/windows/case$((${#case_fields[@]} + 1)).txt" ||
    fail "the report after Clear Data has not the notes typed again"
pages="$(pdfinfo "$scratch/windows/summary.pdf" | sed -n 's/^Pages: *//p')"
[[ "$pages" == 1 ]] || fail "the case summary's PDF has $pages pages"
echo "Windows program: ${#case_fields[@]} cases and one after Clear Data, the same reports as" \
    "on Linux byte for byte; a one-page case summary PDF"

# The installer: installed, started, replaced by a newer one, removed.
msi="$(echo "$dist"/NORAV_Zorevudo-*-windows-x86_64.msi)"
version="$(basename "$msi" | sed 's/^NORAV_Zorevudo-\(.*\)-windows-x86_64\.msi$/\1/')"
newer="${version%.*}.$((${version##*.} + 1))"
bash "$here/scripts/windows-desktop.sh" --msi "$newer" "$scratch/newer.msi"
drive_c="$NORAV_WINEPREFIX/drive_c"
installed="$drive_c/Program Files/NORAV_Zorevudo"
# Windows puts a per-machine product's entry into the common Start menu; Wine's installer puts it
# into the user's.
start_menu_entries() {
    find "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
        "$drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
        -name NORAV_Zorevudo.lnk 2>/dev/null || true
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The versions under which the product is listed among the installed programs.
listed_versions() {
    wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | awk '
        /^HKEY/ { name = ""; version = "" }
        $1 == "DisplayName" { name = $3 }
        $1 == "DisplayVersion" { version = $3 }
        name == "NORAV_Zorevudo" && version != "" { print version; name = "" }'
}

wine msiexec /i "$(windows_path "$msi")" /qn
wine_wait
[[ -f "$installed/NORAV_Zorevudo.exe" && -f "$installed/platforms/qwindows.dll" ]] ||
    fail "the MSI installed no program under Program Files"
[[ -n "$(start_menu_entries)" ]] || fail "the MSI made no Start menu entry"
[[ "$(listed_versions)" == "$version" ]] ||
    fail "the installed programs list '$(listed_versions)', not $version"

wine 'C:\Program Files\NORAV_Zorevudo\NORAV_Zorevudo.exe' 2>"$scratch/installed.err" &
pid=$!
worksheet="$(find_window '^NORAV_Zorevudo\.EXE: ')"
compute_a_case "$worksheet"
viewer="$(find_window '^Results viewer: ')"
exit_from_viewer "$viewer"
expect_ended "Exit in the installed program"

wine msiexec /i "$(windows_path "$scratch/newer.msi")" /qn
wine_wait
[[ "$(listed_versions)" == "$newer" ]] ||
    fail "after the newer MSI the installed programs list '$(listed_versions)', not $newer alone"
[[ -f "$installed/NORAV_Zorevudo.exe" ]] || fail "the newer MSI left no program"

wine msiexec /x "$(windows_path "$scratch/newer.msi")" /qn
wine_wait
[[ -z "$(listed_versions)" ]] || fail "removed, the product is still listed: $(listed_versions)"
[[ -z "$(start_menu_entries)" ]] || fail "the Start menu entry stays after removal"
left="$(cd "$drive_c/Program Files" && find NORAV_Zorevudo -type f 2>/dev/null |
    grep -v '^NORAV_Zorevudo/NORAV_Zorevudo\.txt$' || true)"
[[ -z "$left" ]] || fail "removal left installed files: $left"
echo "MSI: installed with a Start menu entry, started, replaced by $newer, removed"
echo "PASS"
