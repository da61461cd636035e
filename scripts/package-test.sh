#!/usr/bin/env bash
# The Debian package's round trip, as root: builds it from the release preset, checks its desktop
# entry, metadata and manual page, installs it with apt-get, runs the installed batch scorer and
# desktop program, removes it and checks that none of its files is left. Installing and removing
# a package needs root; as another user this says so and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
((EUID == 0)) || { echo "package-test.sh installs a package: run it as root" >&2; exit 1; }
package=norav-zorevudo
version="$(sed -n 's/^project(NORAV_Zorevudo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --preset release
cmake --build --preset release -j"$(nproc)"
rm -f build/release/"${package}"_*.deb
cpack --preset release
deb="$PWD/build/release/${package}_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "cpack made no $deb"

echo "== the package"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
dpkg-deb --contents "$deb" | awk '{print $6}'

# A package left installed by an interrupted run would make apt-get skip the install.
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    "${apt[@]}" remove "$package" >/dev/null
fi

echo "== install"
"${apt[@]}" install "$deb"
dpkg-query -W -f='${Status}' "$package" | grep -q "install ok installed" || fail "not installed"
files="$(mktemp)"
trap 'rm -f "$files"' EXIT
dpkg -L "$package" >"$files"

prefix=/usr
desktop-file-validate "$prefix/share/applications/org.norav.Zorevudo.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.norav.Zorevudo.metainfo.xml"
man --warnings -l "$prefix/share/man/man1/norav-score.1.gz" >/dev/null
for size in 48 128 256; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/org.norav.Zorevudo.png" |
        grep -q "PNG image data, $size x $size" || fail "no ${size}px icon"
done
for doc in README.md LICENSE CHANGELOG.md docs/batch-scorer.md docs/desktop.md; do
    [[ -f "$prefix/share/doc/$package/$doc" ]] || fail "no $doc in the documentation folder"
done

echo "== installed norav-score"
[[ "$(command -v norav-score)" == "$prefix/bin/norav-score" ]] || fail "norav-score is not on PATH"
[[ "$(norav-score --version)" == "norav-score $version" ]] || fail "norav-score --version"
norav-score --version
row="$(printf 'id,story_immediate_test,story_immediate_retest\nP1,30,35\n' | norav-score)"
echo "$row"
grep -q '^P1,,ok,' <<<"$row" || fail "the installed norav-score did not score the row"
# Workbooks need the libraries the package depends on.
for library in libzip libexpat zlib1g; do
    dpkg-deb --field "$deb" Depends | grep -q "$library" || fail "the package does not depend on $library"
done
book="$(mktemp --suffix=.xlsx)"
printf 'id,story_immediate_test,story_immediate_retest\nP1,30,35\n' |
    norav-score --format xlsx -o "$book" || fail "the installed norav-score wrote no workbook"
file "$book" | grep -q "Excel 2007" || fail "the workbook is not an xlsx file"
norav-score "$book" | grep -q '^P1,,ok,' || fail "the installed norav-score did not read its workbook"
rm -f "$book"

echo "== installed desktop program"
bash tests/support/with_window_manager.sh bash tests/packaging/installed_program_test.sh \
    "$prefix/bin/NORAV_Zorevudo"

echo "== remove"
"${apt[@]}" remove "$package"
dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
    fail "still installed after removal"
left=0
while IFS= read -r path; do
    # Folders such as /usr/bin are shared with other packages; the package's files must go.
    if [[ -e "$path" && ! -d "$path" ]]; then
        echo "left after removal: $path" >&2
        left=1
    fi
done <"$files"
((left == 0)) || fail "files of the package are left"
[[ -d "$prefix/share/doc/$package" ]] && fail "the documentation folder is left"
echo "removed: none of its $(wc -l <"$files") paths is left"
echo "PASS: package round trip"
