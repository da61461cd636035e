#!/usr/bin/env bash
# Gathers the engine's sources into a copy of the R package and builds its source tarball:
#   bash bindings/r/make-tarball.sh [OUT_DIR]     (default build/bindings/r)
# The tarball needs nothing but R and Rcpp to install: the batch scorer's pieces are compiled
# without the command line and workbook libraries, as a build without them is.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mkdir -p "${1:-$root/build/bindings/r}" && cd "${1:-$root/build/bindings/r}" && pwd)"
stage="$out/norav"
rm -rf "$stage"
mkdir -p "$stage"
cp -R "$root/bindings/r/." "$stage/"
rm -f "$stage/make-tarball.sh"
mkdir -p "$stage/src/engine/common"
cp "$root/bindings/common/table_scoring.hpp" "$root/bindings/common/table_scoring.cpp" \
    "$stage/src/engine/common/"

# The program, its command line (CLI11) and its output files stay out.
left_out=" main.cpp command_line.cpp descriptor_output.cpp output_file.cpp "
objects=(norav_r.o engine/common/table_scoring.o)
for folder in numeric distrib scoring checks outcome tables batch cli; do
    mkdir -p "$stage/src/engine/$folder"
    cp "$root/src/$folder/"*.hpp "$stage/src/engine/$folder/"
    for source in "$root/src/$folder/"*.cpp; do
        name="$(basename "$source")"
        [[ "$left_out" == *" $name "* ]] && continue
        cp "$source" "$stage/src/engine/$folder/"
        objects+=("engine/$folder/${name%.cpp}.o")
    done
done
{
    echo "# Written by make-tarball.sh."
    echo "CXX_STD = CXX20"
    echo "PKG_CPPFLAGS = -Iengine -Iengine/common"
    echo "OBJECTS = ${objects[*]}"
} >"$stage/src/Makevars"

# The tests' table of cases.
python3 "$root/bindings/common/cases_table.py" "$root/tests/web/cases.json" \
    "$stage/tests/testthat/cases.csv"

cd "$out"
rm -f norav_*.tar.gz
R CMD build --no-manual "$stage" >/dev/null
ls "$out"/norav_*.tar.gz
