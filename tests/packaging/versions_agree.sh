#!/usr/bin/env bash
# The version set in project() is the one every package names:
#   versions_agree.sh VERSION ENGINE_SOURCES
# the AppStream metadata's latest release, the DESCRIPTION inside the R tarball that
# make-tarball.sh builds and the PKG-INFO inside the Python sdist that make-sdist.sh builds, both
# from the given build's engine-sources.txt, into a private folder. Nothing is compiled.
set -euo pipefail
version="$1"
export NORAV_ENGINE_SOURCES="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
agree() {
    if [[ "$2" != "$version" ]]; then
        echo "FAIL: $1 names version '$2', the project is $version" >&2
        status=1
    fi
}

# Releases are listed newest first.
metainfo="$root/packaging/org.norav.Zorevudo.metainfo.xml"
agree "the metainfo's latest release" \
    "$(grep -o -m1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)"

tarball="$(bash "$root/bindings/r/make-tarball.sh" "$work/r")"
agree "the R tarball's name" "$(basename "$tarball" .tar.gz | sed 's/^norav_//')"
agree "the R tarball's DESCRIPTION" \
    "$(tar -xzOf "$tarball" norav/DESCRIPTION | sed -n 's/^Version: *//p')"

sdist="$(bash "$root/bindings/python/make-sdist.sh" "$work/python")"
agree "the sdist's name" "$(basename "$sdist" .tar.gz | sed 's/^norav-//')"
agree "the sdist's PKG-INFO" \
    "$(tar -xzOf "$sdist" "$(basename "$sdist" .tar.gz)/PKG-INFO" | sed -n 's/^Version: *//p')"
exit "$status"
