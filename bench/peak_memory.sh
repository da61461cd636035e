#!/bin/bash
# Peak resident memory of norav-score on inputs built to pile up in memory, in both output
# formats: 1,500 rows that each carry a notes cell of 1,000,000 bytes (about 1.5 GB); one line of
# 10,000,000 empty fields between two good rows; 256 lines of 1,000,000 empty fields, each after
# a good row (256 MB). Release build; /usr/bin/time reports the peak.
# Usage: bash bench/peak_memory.sh path/to/norav-score [work folder, default: a fresh temporary one]
set -euo pipefail
score=${1:?usage: peak_memory.sh path/to/norav-score [work folder]}
work=${2:-$(mktemp -d)}
mkdir -p "$work"
header='id,notes,story_immediate_test,story_immediate_retest'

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
    for format in csv report; do
        for threads in 1 2 4; do
            status=0
            /usr/bin/time -f '%M' -o "$work/peak" "$score" --format "$format" \
                --threads "$threads" "$input" > /dev/null 2> /dev/null || status=$?
            echo "$(basename "$input"), $format, $threads thread(s): peak resident" \
                "$(tail -n 1 "$work/peak") kB, exit $status"
        done
    done
done
