#!/bin/bash
# Peak resident memory of norav-score on inputs built to pile up in memory, in both output
# formats and the csv format's long form: 1,500 rows that each carry a notes cell of 1,000,000
# bytes (about 1.5 GB); one line of 10,000,000 empty fields between two good rows; 256 lines of
# 1,000,000 empty fields, each after a good row (256 MB). Before those, workbooks built to do
# the same (bench/hostile_workbooks.py lists them: declared or real sizes of gigabytes,
# millions of shared strings, cells at the sheet's far columns, deep nesting, an .xls and an
# .ods; building them takes some minutes the first time) and the scorer's own output of
# 200,000 rows read back as a workbook; each run's first line of errors shows what stopped it.
# Release build; /usr/bin/time reports the peak.
# Usage: bash bench/peak_memory.sh path/to/norav-score [work folder, default: a fresh temporary
# one] [csv | workbooks, default: both]
set -euo pipefail
score=${1:?usage: peak_memory.sh path/to/norav-score [work folder] [csv | workbooks]}
work=${2:-$(mktemp -d)}
which=${3:-all}
mkdir -p "$work"
header='id,notes,story_immediate_test,story_immediate_retest'

if [[ $which == all || $which == workbooks ]]; then
    mapfile -t books < <(python3 "$(dirname "$0")/hostile_workbooks.py" "$work/workbooks")
    own="$work/workbooks/own-output-200k.xlsx"
    if [[ ! -s $own ]]; then
        awk -v header="$header" 'BEGIN {
            print header
            for (i = 0; i < 200000; ++i) printf "R%d,note %d,%d,%d\n", i, i, 20 + i % 5, 30 + i % 7
        }' > "$work/rows-200k.csv"
        "$score" --format xlsx -o "$own" "$work/rows-200k.csv" 2> /dev/null
    fi
    for input in "${books[@]}" "$own"; do
        status=0
        /usr/bin/time -f '%M' -o "$work/peak" "$score" "$input" > /dev/null 2> "$work/errors" ||
            status=$?
        echo "$(basename "$input") ($(stat -c %s "$input") bytes): peak resident" \
            "$(tail -n 1 "$work/peak") kB, exit $status $(head -n 1 "$work/errors" | cut -c 1-200)"
    done
fi
[[ $which == all || $which == csv ]] || exit 0

notes="$work/notes-1500x1MB.csv"
if [[ ! -s $notes ]]; then
    note=$(head -c 1000000 < <(yes 'word' | tr '\n' ' '))
    {
        echo "$header"
        for ((i = 0; i < 1500; ++i)); do
            echo "R$i,$note,$((20 + i % 5)),$((30 + i % 7))"
        done
    } > "$notes"
fi

wide="$work/fields-1x10MB.csv"
if [[ ! -s $wide ]]; then
    {
        echo "$header"
        echo "R1,,20,30"
        head -c 10000000 /dev/zero | tr '\0' ','
        echo
        echo "R2,,21,31"
    } > "$wide"
fi

wides="$work/fields-256x1MB.csv"
if [[ ! -s $wides ]]; then
    line=$(head -c 1000000 /dev/zero | tr '\0' ',')
    {
        echo "$header"
        for ((i = 0; i < 256; ++i)); do
            echo "R$i,,$((20 + i % 5)),$((30 + i % 7))"
            echo "$line"
        done
    } > "$wides"
fi

for input in "$notes" "$wide" "$wides"; do
    for format in csv long report; do
        # The long form is the csv format's, a line per row and measure.
        options=(--format "$format")
        [[ $format == long ]] && options=(--format csv --long)
        for threads in 1 2 4; do
            status=0
            /usr/bin/time -f '%M' -o "$work/peak" "$score" "${options[@]}" \
                --threads "$threads" "$input" > /dev/null 2> /dev/null || status=$?
            echo "$(basename "$input"), $format, $threads thread(s): peak resident" \
                "$(tail -n 1 "$work/peak") kB, exit $status"
        done
    done
done
