#!/bin/bash
# The R and Python packages against norav-score on the same 1,000,000 rows and threads: time and
# peak memory of scoring a frame already read, against norav-score's whole run.
#   bash bench/packages_bench.sh path/to/norav-score PYTHON_TARGET R_LIBRARY [rows] [work folder]
# PYTHON_TARGET is where the norav package is installed (scripts/bindings-test.sh leaves it in
# build/bindings/python), R_LIBRARY a library holding the R package (the same script's check
# leaves one in build/bindings/r/norav.Rcheck). Every run is pinned to two processors with two
# threads. The packages' time is the call alone (reading the CSV into the frame not counted);
# their memory is the growth of the process's peak resident size over the call (the peak is
# reset just before it through /proc/self/clear_refs), against the returned frame's own size
# (object.size in R, memory_usage(deep=True) in pandas). norav-score's are /usr/bin/time's
# elapsed time and maximum resident size.
set -euo pipefail
score=${1:?usage: packages_bench.sh norav-score PYTHON_TARGET R_LIBRARY [rows] [work folder]}
python_target=$(cd "${2:?}" && pwd)
r_library=$(cd "${3:?}" && pwd)
rows=${4:-1000000}
work=${5:-$(mktemp -d)}
mkdir -p "$work"
input="$work/rows-$rows.csv"
if [[ ! -s $input ]]; then
    awk -v rows="$rows" 'BEGIN {
        split("figure_immediate figure_delayed story_immediate story_delayed list_learning design_learning speed_info", k, " ")
        printf "id"
        for (j = 1; j <= 7; ++j) printf ",%s_test,%s_retest", k[j], k[j]
        printf "\n"
        for (i = 0; i < rows; ++i) {
            printf "P%07d", i
            for (j = 1; j <= 7; ++j) printf ",%d,%d", (i * 7 + j * 3) % 30 + 5, (i * 11 + j) % 30 + 5
            printf "\n"
        }
    }' > "$input"
fi
pin=(taskset -c 0,1)

/usr/bin/time -f "%e %M" -o "$work/native.time" "${pin[@]}" "$score" --threads 2 --format csv \
    -o "$work/native.csv" "$input" 2> /dev/null || true
read -r native_s native_kb < "$work/native.time"

cat > "$work/bench.R" <<'RCODE'
args <- commandArgs(TRUE)
frame <- read.csv(args[1], colClasses = c(id = "character"))
library(norav)
status <- function(key) {
  line <- grep(paste0("^", key, ":"), readLines("/proc/self/status"), value = TRUE)
  as.numeric(sub("[^0-9]*([0-9]+).*", "\\1", line)) * 1024
}
invisible(gc())
before <- status("VmRSS")
writeLines("5", "/proc/self/clear_refs")
started <- proc.time()[["elapsed"]]
scored <- norav_score(frame, threads = 2)
seconds <- proc.time()[["elapsed"]] - started
peak <- status("VmHWM") - before
cat(seconds, peak, as.numeric(object.size(scored)), nrow(scored), "\n")
RCODE
read -r r_s r_peak r_size r_rows < <("${pin[@]}" env R_LIBS="$r_library" Rscript "$work/bench.R" "$input")

cat > "$work/bench.py" <<'PYCODE'
import gc, sys, time
import pandas as pd
import norav

def status(key):
    for line in open("/proc/self/status"):
        if line.startswith(key + ":"):
            return int(line.split()[1]) * 1024

frame = pd.read_csv(sys.argv[1], dtype={"id": str})
gc.collect()
before = status("VmRSS")
open("/proc/self/clear_refs", "w").write("5")
started = time.monotonic()
scored = norav.score(frame, threads=2)
seconds = time.monotonic() - started
peak = status("VmHWM") - before
print(seconds, peak, int(scored.memory_usage(deep=True).sum()), len(scored))
PYCODE
read -r py_s py_peak py_size py_rows < <("${pin[@]}" env PYTHONPATH="$python_target" \
    /usr/bin/python3 "$work/bench.py" "$input")

mb() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1048576 }'; }
printf "%s rows, 2 processors, 2 threads\n" "$rows"
printf "%-12s %8s %10s %12s %14s %12s\n" "" "seconds" "x native" "peak MB" "frame MB" "peak-frame"
printf "%-12s %8.2f %10s %12s %14s %12s\n" norav-score "$native_s" 1 "$((native_kb / 1024))" - -
for lang in R Python; do
    if [[ $lang == R ]]; then s=$r_s p=$r_peak f=$r_size; else s=$py_s p=$py_peak f=$py_size; fi
    printf "%-12s %8.2f %10.2f %12s %14s %12s\n" "$lang" "$s" \
        "$(awk -v a="$s" -v b="$native_s" 'BEGIN { print a / b }')" "$(mb "$p")" "$(mb "$f")" \
        "$(mb "$((p - f))")"
done
