#!/bin/bash
# Peak resident memory of norav-score on inputs built to pile up in memory: 1,500 rows that each
# carry a notes cell of 1,000,000 bytes (about 1.5 GB), in both output formats.
# Usage: bash bench/peak_memory.sh path/to/norav-score [work folder, default: a fresh temporary one]
set -euo pipefail
score=${1:?usage: peak_memory.sh path/to/norav-score [work folder]}
work=${2:-$(mktemp -d)}
mkdir -p "$work"
input="$work/notes-1500x1MB.csv"
if [[ ! -s $input ]]; then
    note=$(head -c 1000000 < <(yes 'word' | tr '\n' ' '))
    {
        echo 'id,notes,story_immediate_test,story_immediate_retest'
        for ((i = 0; i < 1500; ++i)); do
            echo "R$i,$note,$((20 + i % 5)),$((30 + i % 7))"
        done
    } > "$input"
fi
for format in csv report; do
    for threads in 1 2 4; do
        /usr/bin/time -f '%M' -o "$work/peak" "$score" --format "$format" --threads "$threads" \
            "$input" > /dev/null 2> /dev/null || true
        echo "$format, $threads thread(s): peak resident $(cat "$work/peak") kB"
    done
done
