#!/usr/bin/env bash
# Gathers the engine's sources into a copy of the Python package and builds its sdist:
#   bash bindings/python/make-sdist.sh [OUT_DIR]     (default build/bindings/python)
# writes OUT_DIR/norav-X.Y.Z.tar.gz and prints its path. The sdist builds from the tarball alone,
# offline, with setuptools and pybind11's headers (Debian's python3-setuptools, pybind11-dev):
# the engine's sources are those the CMake build lists (any configured build writes the list),
# its version the project's, written beside the list; NORAV_ENGINE_SOURCES may name a list
# elsewhere, PYTHON another interpreter than Debian's.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mkdir -p "${1:-$root/build/bindings/python}" && cd "${1:-$root/build/bindings/python}" && pwd)"

source "$root/bindings/common/engine_manifest.sh"

# The package as in the tree, and under engine/ the engine laid out as in the checkout, with
# every header of each folder the list names (setup.py finds it there).
stage="$out/sdist-stage/norav"
rm -rf "$out/sdist-stage"
mkdir -p "$stage/engine/bindings/common"
cp -R "$root/bindings/python/pyproject.toml" "$root/bindings/python/setup.py" \
    "$root/bindings/python/MANIFEST.in" "$root/bindings/python/norav" "$root/bindings/python/src" \
    "$stage/"
cp "$root/LICENSE" "$stage/"
cp "$root/docs/python.md" "$stage/README.md"
cp "$root"/bindings/common/*.hpp "$root"/bindings/common/*.cpp "$stage/engine/bindings/common/"
cp "$manifest" "$stage/engine/engine-sources.txt"
cp "$version_file" "$stage/engine/version.txt"
while read -r source; do
    [[ -n "$source" ]] || continue
    folder="$(dirname "$source")"
    if [[ ! -d "$stage/engine/$folder" ]]; then
        mkdir -p "$stage/engine/$folder"
        cp "$root/$folder/"*.hpp "$stage/engine/$folder/"
    fi
    cp "$root/$source" "$stage/engine/$folder/"
done <"$manifest"
find "$stage" -name __pycache__ -prune -exec rm -rf {} +

rm -f "$out"/norav-*.tar.gz
(cd "$stage" && "${PYTHON:-/usr/bin/python3}" setup.py -q sdist --dist-dir "$out" >/dev/null)
ls "$out"/norav-*.tar.gz
