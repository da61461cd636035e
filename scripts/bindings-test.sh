#!/usr/bin/env bash
# The R and Python packages built from this tree and tested against the native norav-score:
#   bash scripts/bindings-test.sh NORAV_SCORE
# The Python package is installed from the checkout into build/bindings/python (nothing
# system-wide) and its tests run with Debian's python3; then its sdist, built by
# bindings/python/make-sdist.sh, is installed from the tarball alone in a private folder and
# tested again. The R package's tarball is made by bindings/r/make-tarball.sh and checked with
# R CMD check, which runs its tests. Each installed package must name the project's version.
# Both take the engine's sources from the build of NORAV_SCORE (NORAV_SCORE's folder two up).
set -euo pipefail
cd "$(dirname "$0")/.."
scorer="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
export NORAV_SCORE="$scorer"
build="$(cd "$(dirname "$scorer")/../.." && pwd)"
export NORAV_ENGINE_SOURCES="$build/engine-sources.txt"
if [[ ! -f "$build/version.txt" ]]; then
    echo "no version.txt in $build: configure that build again" >&2
    exit 1
fi
version="$(<"$build/version.txt")"
private="$(mktemp -d)"
trap 'rm -rf "$private"' EXIT
same_version() {
    if [[ "$2" != "$version" ]]; then
        echo "FAIL: $1 names version '$2', the project is $version" >&2
        exit 1
    fi
}
out="$PWD/build/bindings"
mkdir -p "$out"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
cc=gcc cxx=g++
if command -v ccache >/dev/null; then cc="ccache gcc" cxx="ccache g++"; fi

echo "-- Python: building the norav package"
# The objects too: setuptools compiles again only a source newer than its object, and the
# workbook flags may have changed.
rm -rf "$out/python" "$out/python-build"
# Without a network where one can be left out (as root), as the README's command must work: a
# dependency pip would fetch fails the stage.
offline=()
if unshare --net true 2>/dev/null; then offline=(unshare --net); fi
"${offline[@]}" env CC="$cc" CXX="$cxx" NORAV_BUILD_JOBS="$jobs" \
    /usr/bin/python3 -m pip install --quiet --no-build-isolation --no-deps --no-cache-dir \
    --target "$out/python" ./bindings/python
echo "-- Python: tests"
PYTHONPATH="$out/python" /usr/bin/python3 -m pytest -q -p no:cacheprovider bindings/python/tests
same_version "the package installed from the checkout" "$(PYTHONPATH="$out/python" \
    /usr/bin/python3 -c 'import importlib.metadata as m; print(m.version("norav"))')"

echo "-- Python: the sdist, installed from its tarball alone"
sdist="$(bash bindings/python/make-sdist.sh "$out/python-sdist")"
cp "$sdist" "$private/"
sdist="$private/$(basename "$sdist")"
mkdir "$private/tmp"
# pip unpacks and builds under the private folder; ccache sees paths relative to it.
(cd "$private" && "${offline[@]}" env TMPDIR="$private/tmp" CCACHE_BASEDIR="$private" CC="$cc" \
    CXX="$cxx" NORAV_BUILD_JOBS="$jobs" /usr/bin/python3 -m pip install --quiet \
    --no-build-isolation --no-deps --no-cache-dir --target "$private/lib" "$sdist")
tests="$PWD/bindings/python/tests"
(
    cd "$private"
    export PYTHONPATH="$private/lib"
    same_version "the package installed from the sdist" "$(/usr/bin/python3 -c '
import importlib.metadata as m, os, sys, norav
assert norav.__file__.startswith(os.environ["PYTHONPATH"] + os.sep), norav.__file__
print(m.version("norav"))')"
    /usr/bin/python3 -m pytest -q -p no:cacheprovider "$tests"
)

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
same_version "the R tarball's name" "$(basename norav_*.tar.gz .tar.gz | sed 's/^norav_//')"
same_version "the R package R CMD check installed" \
    "$(Rscript -e 'cat(format(packageVersion("norav", lib.loc = "norav.Rcheck")))')"
