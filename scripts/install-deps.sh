#!/usr/bin/env bash
# Installs the Debian 12 packages a command needs, when any is missing:
#   install-deps.sh run    building and starting the desktop program
#   install-deps.sh test   building and running everything (the default)
# Nothing is installed, and no root is needed, when every package is already there.
set -euo pipefail
run_packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev fonts-liberation
    libcli11-dev libzip-dev zlib1g-dev libexpat1-dev
)
test_packages=(
    "${run_packages[@]}" clang-format
    libgtest-dev libbenchmark-dev libboost-math-dev
    poppler-utils xvfb xauth locales openbox xdotool x11-utils imagemagick
    g++-mingw-w64-x86-64-posix wine64 googletest wixl msitools
    dpkg-dev desktop-file-utils appstream file man-db time
    emscripten node-acorn nodejs chromium firefox-esr
    python3-pandas python3-openpyxl libreoffice-calc-nogui
    clang libclang-rt-14-dev ccache
    r-base-dev r-cran-rcpp r-cran-testthat r-cran-tibble r-cran-data.table
    pybind11-dev python3-dev python3-pytest python3-setuptools python3-pip
)
case "${1:-test}" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The page's browser tests install puppeteer-core with npm, which some builds of nodejs carry
# themselves; Debian's comes as its own package.
if [[ "${1:-test}" == test ]] && ! command -v npm >/dev/null; then
    missing+=(npm)
fi
((${#missing[@]})) || exit 0

echo "Installing: ${missing[*]}"
as_root=()
if ((EUID != 0)); then
    if command -v sudo >/dev/null; then
        as_root=(sudo)
    else
        echo "These Debian packages are missing; install them as root, then run this again:" >&2
        echo "    apt-get install ${missing[*]}" >&2
        exit 1
    fi
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
