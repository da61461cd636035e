#!/usr/bin/env bash
# The desktop program for Windows: Qt built once with MinGW-w64 into the user's cache folder
# (scripts/windows-qt.sh), the program and norav-score cross-compiled against it without Qt Svg
# (preset windows-desktop), then in build/windows-desktop/dist:
#   NORAV_Zorevudo/                           the program folder: the executables, the Qt and
#                                             MinGW runtime DLLs and the Qt plugins they use
#   NORAV_Zorevudo-<version>-windows-x86_64.zip   that folder, for computers where nothing
#                                             can be installed
#   NORAV_Zorevudo-<version>-windows-x86_64.msi   the installer (wixl)
# Prints the dist folder on its last line. scripts/windows-desktop-test.sh tests them under Wine.
#   windows-desktop.sh --msi VERSION FILE   another installer of the folder built, as VERSION
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows-desktop
dist="$build/dist"
folder="$dist/NORAV_Zorevudo"

make_msi() {
    wixl --arch x64 -D Version="$1" -D Win64=yes -D ProgramFolder="$folder" \
        -D Icon="$build/org.norav.Zorevudo.ico" \
        -o "$2" packaging/windows/NORAV_Zorevudo.wxs "$build/program-folder.wxs"
}
if [[ "${1:-}" == --msi ]]; then
    make_msi "$2" "$3"
    exit 0
fi

NORAV_WINDOWS_QT="$(bash scripts/windows-qt.sh | tail -n 1)"
export NORAV_WINDOWS_QT
cmake --preset windows-desktop >/dev/null
cmake --build --preset windows-desktop

version="$(cat "$build/version.txt")"
name="NORAV_Zorevudo-$version-windows-x86_64"
rm -rf "$dist"
mkdir -p "$folder/platforms" "$folder/styles"

cp "$build/src/app/NORAV_Zorevudo.exe" "$build/src/cli/norav-score.exe" "$folder/"
for module in Core Gui Widgets PrintSupport; do
    cp "$NORAV_WINDOWS_QT/bin/Qt6$module.dll" "$folder/"
done
cp "$NORAV_WINDOWS_QT/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$NORAV_WINDOWS_QT/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
# The MinGW runtime that the program and Qt share.
gcc_dlls="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
cp "$gcc_dlls/libstdc++-6.dll" "$gcc_dlls/libgcc_s_seh-1.dll" \
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$folder/"
x86_64-w64-mingw32-strip --strip-unneeded "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll

# Every DLL a file of the folder imports is in the folder or is one of Windows' own.
system_dll='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|winspool\.drv|'
system_dll+='ws2_32|winmm|imm32|version|netapi32|userenv|uxtheme|dwmapi|shlwapi|setupapi|'
system_dll+='wtsapi32|authz|mpr|shcore|d3d9|d3d11|d3d12|dxgi|dwrite|d2d1|msvcrt|comctl32|uiautomationcore|'
system_dll+='api-ms-win-.*)(\.dll)?$'
for file in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll; do
    while read -r dll; do
        [[ -f "$folder/$dll" ]] && continue
        grep -Eqi "$system_dll" <<<"$dll" && continue
        echo "FAIL: $file needs $dll, which is not in the program folder" >&2
        exit 1
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

(cd "$dist" && rm -rf "$name" && cp -r NORAV_Zorevudo "$name" &&
    zip -q -r -X "$name.zip" "$name" && rm -rf "$name")

# The installer: the folder's files as components (wixl-heat), then the product around them.
# scripts/windows-desktop-test.sh makes a newer one from the same files, so both stay in the build.
(cd "$dist" && find NORAV_Zorevudo -type f | LC_ALL=C sort |
    wixl-heat --prefix NORAV_Zorevudo/ --component-group ProgramFolder \
        --directory-ref INSTALLDIR --var var.ProgramFolder --win64) >"$build/program-folder.wxs"
make_msi "$version" "$dist/$name.msi"
echo "$dist"
