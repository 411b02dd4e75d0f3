#!/usr/bin/env bash
# Builds Fumora for 64-bit Windows on this Debian machine: the libraries from Debian's source
# packages (tools/windows-libs.sh, cached), then the game and its tests with mingw-w64, then the
# zip and the installer.
#
#   tools/windows.sh
#
# Writes build-windows/fumora.exe, build-windows/fumora-VERSION-win64.zip (unpack anywhere and
# run fumora.exe) and build-windows/fumora-VERSION-setup.exe (Start-menu entry, uninstaller and
# an entry in Windows' installed programs). tools/windows-test.sh tests them under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run test windows
jobs=$(nproc)
build=$root/build-windows
prefix=$("$root/tools/windows-libs.sh")

echo "== build-windows: configure and build"
# Any compiler warning fails the build, as on Linux. The tests run under Wine through CTest.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/tools/mingw-w64.cmake" \
    -DFUMORA_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DFUMORA_TESTS=ON -DFUMORA_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
cmake --build "$build" -j "$jobs"

version=$(sed -n 's/^project(Fumora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=fumora-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# What a player gets, in both: the game, SDL's DLLs, the pictures and sounds, the licence.
mkdir -p "$stage/$name"
# The game built without the source-tree fallback, so it names no folder of this machine.
cp "$build/installed/fumora.exe" "$build/SDL2.dll" "$build/SDL2_mixer.dll" "$stage/$name/"
x86_64-w64-mingw32-strip "$stage/$name/"*.exe "$stage/$name/"*.dll
cp -r "$root/img" "$root/sounds" "$stage/$name/"
# Windows' Notepad before 2018 shows a text file only with CR LF line ends.
sed 's/$/\r/' "$root/LICENSE" >"$stage/$name/LICENSE.txt"
# The same source gives the same zip: fixed times, a sorted list, no extra attributes.
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
find "$stage" -exec touch -h -d "@$stamp" {} +
zipfile=$build/$name-win64.zip
rm -f "$zipfile"
(cd "$stage" && find "$name" -print | LC_ALL=C sort | zip -q -X -9 "$zipfile" -@)
echo "$zipfile: $(stat -c %s "$zipfile") bytes"

setup=$build/$name-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage/$name" -DOUTFILE="$setup" \
    -DICON="$root/assets/desktop/fumora.ico" "$root/assets/windows/fumora.nsi"
echo "$setup: $(stat -c %s "$setup") bytes"
