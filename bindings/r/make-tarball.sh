#!/usr/bin/env bash
# Gathers the engine's sources into a copy of the R package and builds its source tarball:
#   bash bindings/r/make-tarball.sh [OUT_DIR]     (default build/bindings/r)
# The tarball needs nothing but R and Rcpp to install: the batch scorer's pieces are compiled
# without the command line, and with the workbook libraries only where configure finds them. The engine's
# sources are those the CMake build lists (any configured build writes the list), its version the
# project's, written beside the list.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mkdir -p "${1:-$root/build/bindings/r}" && cd "${1:-$root/build/bindings/r}" && pwd)"
stage="$out/norav"
rm -rf "$stage"
mkdir -p "$stage"
cp -R "$root/bindings/r/." "$stage/"
rm -f "$stage/make-tarball.sh"

# The engine's sources as the CMake build lists them, the command line left out, and the version
# written beside them. Every configured build writes the same list (engine-sources.txt in its
# folder); NORAV_ENGINE_SOURCES may name one elsewhere.
source "$root/bindings/common/engine_manifest.sh"
# The version is CMake's project(): the DESCRIPTION in this tree has none of its own.
awk -v version="$version" '/^Version:/ { next } { print } /^Type:/ { print "Version: " version }' \
    "$root/bindings/r/DESCRIPTION" >"$stage/DESCRIPTION"

mkdir -p "$stage/src/engine/common"
cp "$root"/bindings/common/*.hpp "$root"/bindings/common/*.cpp "$stage/src/engine/common/"
objects=()
for source in "$stage"/src/*.cpp "$stage"/src/engine/common/*.cpp; do
    source="${source#"$stage/src/"}"
    objects+=("${source%.cpp}.o")
done
while read -r source; do
    [[ -n "$source" ]] || continue
    folder="$(basename "$(dirname "$source")")"
    if [[ ! -d "$stage/src/engine/$folder" ]]; then
        mkdir -p "$stage/src/engine/$folder"
        cp "$root/src/$folder/"*.hpp "$stage/src/engine/$folder/"
    fi
    cp "$root/$source" "$stage/src/engine/$folder/"
    name="$(basename "$source")"
    objects+=("engine/$folder/${name%.cpp}.o")
done <"$manifest"
# configure fills in the workbook libraries' flags, when it finds them.
{
    echo "# Written by make-tarball.sh."
    echo "CXX_STD = CXX20"
    echo "PKG_CPPFLAGS = -Iengine -Iengine/common @XLSX_CPPFLAGS@"
    echo "PKG_LIBS = @XLSX_LIBS@"
    echo "OBJECTS = ${objects[*]}"
} >"$stage/src/Makevars.in"

# The tests' table of cases, the remedies' words in every front end and the table of option cases.
python3 "$root/bindings/common/cases_table.py" "$root/tests/web/cases.json" \
    "$stage/tests/testthat/cases.csv"
cp "$root/tests/diagnostics/wordings.json" "$stage/tests/testthat/"
cp "$root/tests/options/options.json" "$stage/tests/testthat/"

cd "$out"
rm -f norav_*.tar.gz
R CMD build --no-manual "$stage" >/dev/null
ls "$out"/norav_*.tar.gz
