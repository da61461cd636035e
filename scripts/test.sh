#!/usr/bin/env bash
# Builds and tests in stages; with no argument, every stage in order (CI runs it so):
#   quick    the formatting check, then everything built and the core tests run
#   native   program, batch scorer, tests and benchmarks; every test but the page's
#   bindings the R and Python packages built and tested against the native norav-score
#   web      the browser page built with emscripten, its engine under node and the page in Chromium
#   windows  the engine, its tests and norav-score built with MinGW-w64, run under Wine
#   windows-desktop  the desktop program for Windows on a Qt built once into the user's cache
#            folder, its zip and MSI, the program and the installer tried under Wine
#   double   the report-level tests with the extended type made double, as with some compilers
#   asan     core and batch scorer under AddressSanitizer and UBSan, and the workbook reader's
#            fuzz target for a short while
#   package  as root, the Debian package's round trip: built, installed, used, removed
# Each stage but package is a CMake workflow preset (see CMakePresets.json) and installs no more
# than what is missing; CONTRIBUTING.md says which stage to run for which change.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

stage_quick() {
    bash scripts/check-format.sh
    cmake --workflow --preset quick
}
stage_native() { cmake --workflow --preset native; }
stage_web() {
    cmake --workflow --preset web
    cmake --workflow --preset web-tests
}
# Compares norav-score with the native one, so it builds that first when it is missing (the
# build preset web-tests builds norav-score alone).
stage_windows() {
    if [[ ! -x build/test/src/cli/norav-score ]]; then
        cmake --preset test >/dev/null
        cmake --build --preset web-tests
    fi
    bash scripts/windows-test.sh
}
# Compares the reports with the Linux program's, so it builds that first when it is missing.
stage_windows-desktop() {
    if [[ ! -x build/test/src/app/NORAV_Zorevudo ]]; then
        cmake --preset test >/dev/null
        cmake --build --preset test --target NORAV_Zorevudo
    fi
    bash scripts/windows-desktop.sh
    bash scripts/windows-desktop-test.sh build/windows-desktop/dist build/test/src/app/NORAV_Zorevudo
}
stage_bindings() {
    # The packages take the engine's source list and the version from a configured build.
    if [[ ! -x build/test/src/cli/norav-score || ! -f build/test/version.txt ]]; then
        cmake --preset test >/dev/null
        cmake --build --preset web-tests
    fi
    bash scripts/bindings-test.sh build/test/src/cli/norav-score
}
stage_double() { cmake --workflow --preset double; }
stage_asan() {
    cmake --workflow --preset asan
    bash scripts/fuzz-short.sh 60
}
stage_package() {
    if ((EUID == 0)); then
        bash scripts/package-test.sh
    else
        echo "SKIP: the package's round trip installs a package; run scripts/package-test.sh as root"
    fi
}

stages=(quick native bindings web windows windows-desktop double asan package)
case "${1:-all}" in
    all) run=("${stages[@]}") ;;
    quick | native | bindings | web | windows | windows-desktop | double | asan | package)
        run=("$1")
        ;;
    *)
        echo "usage: $0 [quick|native|bindings|web|windows|windows-desktop|double|asan|package]" >&2
        exit 2
        ;;
esac

bash scripts/install-deps.sh test
if [[ "${run[*]}" == "${stages[*]}" ]]; then
    # Everything: the format check, then each stage once (native runs the core tests too).
    bash scripts/check-format.sh
    run=(native bindings web windows windows-desktop double asan package)
fi
for stage in "${run[@]}"; do
    echo "== stage $stage"
    "stage_$stage"
done
