#!/usr/bin/env bash
# The engine on Windows: cross-compiles the core libraries, their tests and norav-score with
# MinGW-w64, runs the tests under Wine, and checks that norav-score gives byte for byte the build
# host's output (line ends aside) on a table of cases. Expects build/test/src/cli/norav-score from
# the test preset.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
cmake --preset windows
cmake --build --preset windows -j"$jobs"
# The Wine prefix is made once, before the tests start in parallel.
bash scripts/wine-run.sh cmd /c exit >/dev/null 2>&1 || true
ctest --preset windows -j"$jobs"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/cases.csv" <<'CASES'
id,notes,figure_immediate_test,figure_immediate_retest,figure_delayed_test,figure_delayed_retest,story_immediate_test,story_immediate_retest,story_delayed_test,story_delayed_retest,list_learning_test,list_learning_retest,design_learning_test,design_learning_retest,speed_info_test,speed_info_retest
worked,"Worked examples, two lines
of notes",,,20,30,30,35,,,,,30,35,,
slow,,0,80,80,0,0,60,60,0,0,75,45,0,0,120
far,,40,45,20,30,20,10,25,27,50,55,30,35,118,0
fractions,,12.5,13.25,0.5,79.5,59.9,0.1,30.05,30.04,74.99,0.01,44.5,44.5,76.1,0
rejected,,81,1,,,,,,,,,,,,
far-up,"A note wider than the notes box, so that it wraps at the width of the box on two lines of the report",,,,,,,,,,,,,0,110
CASES
for format in report csv; do
    set +e
    build/test/src/cli/norav-score --threads 1 --format "$format" "$scratch/cases.csv" \
        >"$scratch/host.$format" 2>"$scratch/host.$format.err"
    host_status=$?
    bash scripts/wine-run.sh build/windows/src/cli/norav-score.exe --threads 1 --format "$format" \
        "$scratch/cases.csv" \
        >"$scratch/windows.$format" 2>"$scratch/windows.$format.err"
    windows_status=$?
    set -e
    tr -d '\r' <"$scratch/windows.$format" >"$scratch/windows.$format.lf"
    if ! cmp -s "$scratch/host.$format" "$scratch/windows.$format.lf" ||
        [[ "$host_status" != "$windows_status" ]]; then
        echo "FAIL: norav-score --format $format differs on Windows (status $windows_status," \
            "here $host_status)"
        diff "$scratch/host.$format" "$scratch/windows.$format.lf" | head -20
        exit 1
    fi
    echo "norav-score --format $format: the same on Windows as here (status $host_status)"
done
