#!/usr/bin/env bash
# The R and Python packages built from this tree and tested against the native norav-score:
#   bash scripts/bindings-test.sh NORAV_SCORE
# The Python package is installed into build/bindings/python (nothing system-wide) and its
# tests run with Debian's python3; the R package's tarball is made by bindings/r/make-tarball.sh
# and checked with R CMD check, which runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scorer="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
export NORAV_SCORE="$scorer"
out="$PWD/build/bindings"
mkdir -p "$out"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
cc=gcc cxx=g++
if command -v ccache >/dev/null; then cc="ccache gcc" cxx="ccache g++"; fi

echo "-- Python: building the norav package"
rm -rf "$out/python"
# Without a network where one can be left out (as root), as the README's command must work: a
# dependency pip would fetch fails the stage.
offline=()
if unshare --net true 2>/dev/null; then offline=(unshare --net); fi
"${offline[@]}" env CC="$cc" CXX="$cxx" NORAV_BUILD_JOBS="$jobs" \
    /usr/bin/python3 -m pip install --quiet --no-build-isolation --no-deps --no-cache-dir \
    --target "$out/python" ./bindings/python
echo "-- Python: tests"
PYTHONPATH="$out/python" /usr/bin/python3 -m pytest -q -p no:cacheprovider bindings/python/tests

echo "-- R: the source package and R CMD check"
bash bindings/r/make-tarball.sh "$out/r" >/dev/null
makevars="$out/r/Makevars.user"
{
    echo "CXX20 = $cxx"
    echo "MAKEFLAGS = -j$jobs"
} >"$makevars"
cd "$out/r"
status=0
R_MAKEVARS_USER="$makevars" _R_CHECK_FORCE_SUGGESTS_=false \
    R CMD check --no-manual norav_*.tar.gz >check.log 2>&1 || status=$?
# A warning fails the stage as an error does; notes are shown.
grep -E "^(\* checking .*\.\.\. (NOTE|WARNING|ERROR)|Status:)" check.log || true
if ((status != 0)) || grep -qE "^Status:.*(WARNING|ERROR)" check.log; then
    cat check.log >&2
    [[ -f norav.Rcheck/tests/testthat.Rout.fail ]] && cat norav.Rcheck/tests/testthat.Rout.fail >&2
    exit 1
fi
