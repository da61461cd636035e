#!/usr/bin/env bash
# Qt for the Windows desktop program: fetches Debian's own qtbase source (the version of the
# host's Qt, whose moc, rcc and uic a cross build uses) and builds it with MinGW-w64 into the
# user's cache folder, once; later runs reuse it. Prints the installed Qt's folder on its last
# line. Debian packages no Qt for MinGW, and its source of Qt Svg is not in the registry, so the
# Windows program goes without Qt Svg.
#   NORAV_QT_JOBS   parallel build jobs (default: the processors, at most 6)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
# Everything the Windows program does not use is left out; tabletevent too, because Debian's
# source leaves out the header it needs.
features=(
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no
    -DFEATURE_network=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF
    -DFEATURE_tabletevent=OFF
)
key="$(printf '%s\n' "$version" "${features[@]}" | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/norav-zorevudo/qt-mingw/${version%%+*}-$key"
prefix="$cache/prefix"
mkdir -p "$cache"

# One build at a time per cache, however many runs start together.
exec 9>"$cache/lock"
flock 9
if [[ -f "$prefix/.complete" ]]; then
    echo "Qt for Windows: reusing $prefix" >&2
    echo "$prefix"
    exit 0
fi

jobs="${NORAV_QT_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}"
echo "Qt for Windows: building qtbase $version into $cache ($jobs jobs)" >&2

# A private apt configuration inside the cache: the machine's own is neither read nor changed.
apt_dir="$cache/apt"
rm -rf "$apt_dir" "$cache/src" "$cache/build" "$prefix"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" \
    "$cache/src"
# The point releases' and security updates' sources too, where the installed Qt may come from.
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
SOURCES
apt_opts=(
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
)
# As root apt would hand the download to its sandbox user, which cannot enter a home folder.
((EUID != 0)) || apt_opts+=(-o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" -qq update
(cd "$cache/src" && apt-get "${apt_opts[@]}" -qq source "qt6-base=$version" >/dev/null)
source_dir="$(find "$cache/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)"
[[ -n "$source_dir" ]] || { echo "no qtbase source unpacked in $cache/src" >&2; exit 1; }

cmake -S "$source_dir" -B "$cache/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
    -DNORAV_WINDOWS_SHARED_RUNTIME=ON \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    "${features[@]}" >"$cache/configure.log" 2>&1 ||
    { tail -40 "$cache/configure.log" >&2; exit 1; }
cmake --build "$cache/build" -j"$jobs" >"$cache/build.log" 2>&1 ||
    { grep -m5 -B2 -A10 'error' "$cache/build.log" >&2 || tail -40 "$cache/build.log" >&2; exit 1; }
cmake --install "$cache/build" >"$cache/install.log" 2>&1
touch "$prefix/.complete"
# The source and the build tree are a gigabyte and more; the installed Qt is all that is reused.
rm -rf "$cache/src" "$cache/build" "$apt_dir"
echo "$prefix"
