#!/bin/bash
# Paired wall times of norav-score on make-batch-sample's rows: each pair runs the two commands
# one after the other (which goes first alternates), both pinned to the same cores with taskset;
# the figure is the median over the pairs of the second command's time over the first's, with
# the medians of each. Thread scaling: --threads 2 and 4 against 1 on 1,000,000 rows, on four
# cores and (2 against 1) on two. Workbook against CSV: --format xlsx against csv, both written
# to a file, on 100,000 and 1,000,000 rows, four threads on four cores and two on two.
# Usage: bash bench/paired_runs.sh path/to/norav-score path/to/make-batch-sample [pairs, default
# 5] [work folder, default: a fresh temporary one] [threads | xlsx, default: both]
set -euo pipefail
score=${1:?usage: paired_runs.sh path/to/norav-score path/to/make-batch-sample [pairs] [work] [threads | xlsx]}
sample=${2:?usage: paired_runs.sh path/to/norav-score path/to/make-batch-sample [pairs] [work] [threads | xlsx]}
pairs=${3:-5}
work=${4:-$(mktemp -d)}
which=${5:-all}
mkdir -p "$work"
for rows in 100000 1000000; do
    [[ -s $work/rows-$rows.csv ]] || "$sample" "$rows" > "$work/rows-$rows.csv"
done

# Seconds that a command takes, its output and messages dropped.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# pair CORES LABEL "FIRST ARGS" "SECOND ARGS"
pair() {
    local cores=$1 label=$2 first=$3 second=$4 a b i
    local -a as=() bs=() ratios=()
    for ((i = 0; i < pairs; ++i)); do
        if ((i % 2 == 0)); then
            a=$(seconds taskset -c "$cores" "$score" $first)
            b=$(seconds taskset -c "$cores" "$score" $second)
        else
            b=$(seconds taskset -c "$cores" "$score" $second)
            a=$(seconds taskset -c "$cores" "$score" $first)
        fi
        as+=("$a")
        bs+=("$b")
        ratios+=("$(echo "$b / $a" | bc -l)")
    done
    printf '%s, cores %s: ratio %.3f (%.2f s against %.2f s, %d pairs)\n' "$label" "$cores" \
        "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${bs[@]}" | median)" \
        "$(printf '%s\n' "${as[@]}" | median)" "$pairs"
}

million="$work/rows-1000000.csv"
if [[ $which == all || $which == threads ]]; then
    pair 0-3 "1,000,000 rows, 2 threads against 1" "--threads 1 $million" "--threads 2 $million"
    pair 0-3 "1,000,000 rows, 4 threads against 1" "--threads 1 $million" "--threads 4 $million"
    pair 0-1 "1,000,000 rows, 2 threads against 1" "--threads 1 $million" "--threads 2 $million"
fi
if [[ $which == all || $which == xlsx ]]; then
    for rows in 100000 1000000; do
        input="$work/rows-$rows.csv"
        for setting in "0-3 4" "0-1 2"; do
            read -r cores threads <<< "$setting"
            pair "$cores" "$rows rows, xlsx against csv, $threads threads" \
                "--threads $threads -o $work/out.csv $input" \
                "--threads $threads --format xlsx -o $work/out.xlsx $input"
        done
    done
fi
