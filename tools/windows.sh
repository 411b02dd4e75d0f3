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
# FUMORA_WINDOWS_TESTS=OFF builds what ships and not the tests.
#
# The same source gives the same bytes (exe, DLLs, zip, installer) in any folder, for anyone:
# SOURCE_DATE_EPOCH (the last commit's time) stands for the clock wherever a tool stamps one,
# the build folders are replaced in what the compiler writes, and the archives are sorted and
# carry fixed times and modes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run test windows
jobs=$(nproc)
build=$root/build-windows
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
export SOURCE_DATE_EPOCH
prefix=$("$root/tools/windows-libs.sh")

echo "== build-windows: configure and build"
# Any compiler warning fails the build, as on Linux. The tests run under Wine through CTest.
# A build folder configured with other libraries (an older cache) starts afresh: CMake keeps the
# folders it found the libraries in, and would go on linking the old ones.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^SDL2_DIR:PATH=$prefix/" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
map_paths="-ffile-prefix-map=$root=/fumora -ffile-prefix-map=$build=/fumora/build-windows"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/tools/mingw-w64.cmake" \
    -DFUMORA_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DFUMORA_TESTS="${FUMORA_WINDOWS_TESTS:-ON}" -DFUMORA_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
    -DCMAKE_C_FLAGS="$map_paths" -DCMAKE_CXX_FLAGS="$map_paths" >/dev/null
cmake --build "$build" -j "$jobs"
# The time the build stands for, for a build of the same source to be compared with this one.
echo "$SOURCE_DATE_EPOCH" >"$build/source-date-epoch"

version=$(sed -n 's/^project(Fumora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=fumora-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# What a player gets, in both: the game and its console starter, SDL's DLLs, the pictures and
# sounds, the readme, the game's licence and the notices of everything built into it.
mkdir -p "$stage/$name"
# The game built without the source-tree fallback, so it names no folder of this machine.
cp "$build/installed/fumora.exe" "$build/fumora.com" "$build/SDL2.dll" "$build/SDL2_mixer.dll" \
    "$stage/$name/"
x86_64-w64-mingw32-strip "$stage/$name/"*.exe "$stage/$name/"*.com "$stage/$name/"*.dll
cp -r "$root/img" "$root/sounds" "$stage/$name/"
# Windows' Notepad before 2018 shows a text file only with CR LF line ends.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
crlf "$root/LICENSE" "$stage/$name/LICENSE.txt"
crlf "$root/assets/windows/README.txt" "$stage/$name/README.txt"
# One folder a component: its licence as its authors wrote it and as Debian's source package
# states it, for the libraries from the cache; the compiler's runtime pieces linked into the
# programs and DLLs (mingw-w64's CRT and winpthreads, GCC's libgcc and libstdc++) and the font
# drawn in the pictures from the Debian packages they come from.
notices=$stage/$name/notices
for folder in "$prefix"/notices/*/; do
    component=$(basename "$folder")
    mkdir -p "$notices/$component"
    for file in "$folder"*; do
        base=$(basename "$file")
        base=${base%.md}
        crlf "$file" "$notices/$component/${base%.txt}.txt"
    done
done
mkdir -p "$notices/mingw-w64" "$notices/gcc-runtime" "$notices/DejaVu-fonts"
crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$notices/mingw-w64/debian-copyright.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$notices/gcc-runtime/debian-copyright.txt"
crlf /usr/share/doc/fonts-dejavu-core/copyright "$notices/DejaVu-fonts/debian-copyright.txt"
# The same source gives the same zip: fixed times and modes, a sorted list, no extra attributes.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
zipfile=$build/$name-win64.zip
rm -f "$zipfile"
# (zip writes local times: the same in every time zone only in one.)
(cd "$stage" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$zipfile" -@)
echo "$zipfile: $(stat -c %s "$zipfile") bytes"

setup=$build/$name-setup.exe
# The installer's list of files, from the stage: it installs them and its uninstaller removes
# exactly those, by name, and then each folder that is left empty.
mapfile -t files < <(cd "$stage/$name" && find . -type f | LC_ALL=C sort | sed 's|^\./||')
# Folders deepest first, for the uninstaller: a folder goes after what it held.
mapfile -t dirs < <(cd "$stage/$name" && find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||')
{
    # Folders before what they hold: the reverse of the deepest-first list.
    for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
        printf 'CreateDirectory "$INSTDIR\\%s"\n' "${dirs[i]//\//\\}"
    done
    for file in "${files[@]}"; do
        printf 'File "/oname=%s" "%s"\n' "${file//\//\\}" "$stage/$name/$file"
    done
} >"$stage/install-files.nsh"
{
    for file in "${files[@]}"; do printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}"; done
    for dir in "${dirs[@]}"; do printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}"; done
} >"$stage/uninstall-files.nsh"
year=$(sed -n 's/^Copyright.* \([0-9]\{4\}\) .*/\1/p' "$root/LICENSE" | head -1)
makensis -V2 -DVERSION="$version" -DYEAR="$year" -DSTAGE="$stage/$name" -DOUTFILE="$setup" \
    -DINSTALL_FILES="$stage/install-files.nsh" -DUNINSTALL_FILES="$stage/uninstall-files.nsh" \
    -DICON="$root/assets/desktop/fumora.ico" "$root/assets/windows/fumora.nsi"
echo "$setup: $(stat -c %s "$setup") bytes"
