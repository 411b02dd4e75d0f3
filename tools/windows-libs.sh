#!/usr/bin/env bash
# Builds the libraries the Windows game is made with (zlib, libpng, libjpeg-turbo, freeglut,
# SDL2, SDL2_mixer) from Debian's own source packages, cross-compiled with mingw-w64, into a
# cache outside the work tree, and prints the folder they were installed into.
#
#   tools/windows-libs.sh            (tools/windows.sh runs it)
#
# The sources are the versions of the Linux libraries installed here (the [run] section), fetched
# with `apt-get source` through a private apt folder whose deb-src list is made from this
# machine's own apt sources (a source that serves no source packages is passed over); the
# system's apt configuration is not touched. A build is keyed by the versions it was built from
# (the archive may have moved on past the installed ones), this script (its build options and
# fixes), the toolchain file and the compiler; the versions installed here lead to the build made
# for them, so it is fetched and built again only when they change. The libraries are built as
# the same bytes from any folder, by anyone: no path of this machine, no clock. A build keeps the
# libraries and each one's licence notices, not the sources.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/tools/mingw-w64.cmake
jobs=$(nproc)
log() { echo "windows-libs: $*" >&2; }

# Source package of each library, through the Linux development package built from it.
declare -A dev_package=(
    [zlib]=zlib1g-dev [libpng1.6]=libpng-dev [libjpeg-turbo]=libjpeg62-turbo-dev
    [freeglut]=libglut-dev [libsdl2]=libsdl2-dev [libsdl2-mixer]=libsdl2-mixer-dev)
sources=(zlib libpng1.6 libjpeg-turbo freeglut libsdl2 libsdl2-mixer)
source "$root/tools/debian-sources.bash"
debian_source_versions

# What goes into a build besides the sources.
recipe=$({
    sha256sum "$0" "$root/tools/debian-sources.bash" "$toolchain" | cut -d' ' -f1
    x86_64-w64-mingw32-gcc-posix --version | head -1
    dpkg-query -W -f='${Version}\n' gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
})
hash16() { sha256sum | cut -c1-16; }
caches=${XDG_CACHE_HOME:-$HOME/.cache}/fumora-windows
installed_key=$({ for src in "${sources[@]}"; do echo "$src ${version[$src]}"; done; echo "$recipe"; } | hash16)
pointer=$caches/installed/$installed_key
if [ -f "$pointer" ] && [ -f "$caches/$(cat "$pointer")/done" ]; then
    echo "$caches/$(cat "$pointer")/prefix"
    exit 0
fi

log "fetching the sources and building the libraries (once for these versions; a few minutes)"
mkdir -p "$caches"
# Built in a folder of its own, named for the key only once the build is whole.
cache=$(mktemp -d "$caches/building.XXXXXX")
# The build logs of a failed build are kept in the cache's logs/ folder; the sources are not.
keep_logs() {
    if [ ! -f "${final:-/nonexistent}/done" ] && [ -d "$cache/build" ]; then
        mkdir -p "$caches/logs" && cp "$cache/build/"*.log "$caches/logs/" 2>/dev/null || true
    fi
    rm -rf "$cache"
}
trap keep_logs EXIT
mkdir -p "$cache/build"
debian_sources_fetch "$cache"
srcdir() { debian_source_dir "$cache" "$1"; }

# The build's name, from what was fetched; an equal build made before (from other installed
# versions) is taken as it is.
key=$({ cat "$cache/versions"; echo "$recipe"; } | hash16)
final=$caches/$key
mkdir -p "$caches/installed"
if [ -f "$final/done" ]; then
    echo "$key" >"$pointer"
    echo "$final/prefix"
    exit 0
fi
# The libraries are built where they will stay (their CMake files name the prefix).
prefix=$final/prefix
rm -rf "$final"
# The folders of this build and of the cache are replaced in what the compiler writes, and the
# linker stamps no clock: the same sources give the same libraries on every machine.
map_paths="-ffile-prefix-map=$cache=/fumora-windows -ffile-prefix-map=$final=/fumora-windows"
# One CMake project configured, built and installed into the prefix; its log stays in the cache.
cmake_build() {
    local name=$1 source=$2; shift 2
    local build=$cache/build/$name
    {
        SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -STimestamp) \
            cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_C_FLAGS="$map_paths" -DCMAKE_CXX_FLAGS="$map_paths" \
            -DCMAKE_PREFIX_PATH="$prefix" -DFUMORA_WINDOWS_PREFIX="$prefix" "$@" &&
            SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -STimestamp) \
                cmake --build "$build" -j "$jobs" && cmake --install "$build"
    } >"$cache/build/$name.log" 2>&1 || { tail -40 "$cache/build/$name.log" >&2; log "$name failed"; return 1; }
    log "$name built"
}

zlib_src=$(srcdir zlib)
# Debian's zlib source leaves out win32/, whose version resource zlib's CMake file compiles into
# the DLL on MinGW: only the static library is wanted here, so the resource is skipped when absent.
sed -i 's|^if(MINGW)$|if(MINGW AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/win32/zlib1.rc)|' \
    "$zlib_src/CMakeLists.txt"

# zlib first (libpng needs it); then the rest side by side, SDL2_mixer after SDL2.
cmake_build zlib "$zlib_src"
rm -f "$prefix"/lib/libzlib.dll.a "$prefix"/bin/libzlib.dll
cp "$prefix/lib/libzlibstatic.a" "$prefix/lib/libz.a"
pids=()
cmake_build libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" &
pids+=($!)
cmake_build libjpeg-turbo "$(srcdir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DCMAKE_ASM_NASM_COMPILER=nasm &
pids+=($!)
cmake_build freeglut "$(srcdir freeglut)" -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
    -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF &
pids+=($!)
# SDL2_mixer with the two formats the game loads, WAV and MP3 (its own dr_mp3), and nothing
# else: no other decoder for a hostile file to reach, and no other codec's notice to ship.
{
    cmake_build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF &&
        cmake_build sdl2-mixer "$(srcdir libsdl2-mixer)" -DBUILD_SHARED_LIBS=ON \
            -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
            -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
            -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= \
            -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF
} &
pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ $failed -eq 0 ] || { log "a library failed to build; logs in $caches/logs"; exit 1; }
# Each library's notices, as its source package states them (Debian's copyright file covers the
# code bundled inside it too) and as its authors wrote them, for the zip and the installer.
notices() {
    local name=$1 source
    source=$(srcdir "$2")
    shift 2
    mkdir -p "$prefix/notices/$name"
    cp "$source/debian/copyright" "$prefix/notices/$name/debian-copyright"
    for file in "$@"; do cp "$source/$file" "$prefix/notices/$name/"; done
}
notices zlib zlib LICENSE
notices libpng libpng1.6 LICENSE
notices libjpeg-turbo libjpeg-turbo LICENSE.md README.ijg
notices freeglut freeglut COPYING
notices SDL2 libsdl2 LICENSE.txt
notices SDL2_mixer libsdl2-mixer LICENSE.txt
cp "$cache/versions" "$final/versions"
touch "$final/done"
echo "$key" >"$pointer"
echo "$prefix"
