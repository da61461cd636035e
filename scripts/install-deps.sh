#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when any is missing.
# Nothing is installed, and no root is needed, when every package is already there.
set -euo pipefail
packages=(
    cmake g++ make pkg-config clang-format
    qt6-base-dev qt6-svg-dev libgl-dev libxcb1-dev
    libgtest-dev libbenchmark-dev libboost-math-dev
    fonts-liberation poppler-utils xvfb xauth locales openbox xdotool x11-utils
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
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
