#!/usr/bin/env bash
# Builds the libraries the Windows game is made with (zlib, libpng, libjpeg-turbo, freeglut,
# SDL2, SDL2_mixer) from Debian's own source packages, cross-compiled with mingw-w64, into a
# cache outside the work tree, and prints the folder they were installed into.
#
#   tools/windows-libs.sh            (tools/windows.sh runs it)
#
# The sources are the versions of the Linux libraries installed here (the [run] section), fetched
# with `apt-get source` through a private apt folder whose deb-src list is made from this
# machine's own apt sources; the system's apt configuration is not touched. The cache is keyed by
# those versions, by this script (its build options and fixes), the toolchain file and the
# compiler, and is built again only when that key has no finished build.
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

key=$({
    for src in "${sources[@]}"; do echo "$src ${version[$src]}"; done
    sha256sum "$0" "$root/tools/debian-sources.bash" "$toolchain" | cut -d' ' -f1
    x86_64-w64-mingw32-gcc-posix --version | head -1
    dpkg-query -W -f='${Version}\n' gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
} | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/fumora-windows/$key
prefix=$cache/prefix
if [ -f "$cache/done" ]; then
    echo "$prefix"
    exit 0
fi

log "building the libraries into $cache (once per key; a few minutes)"
rm -rf "$cache"
mkdir -p "$cache/build"
debian_sources_fetch "$cache"
srcdir() { debian_source_dir "$cache" "$1"; }

# One CMake project configured, built and installed into the prefix; its log stays in the cache.
cmake_build() {
    local name=$1 source=$2; shift 2
    local build=$cache/build/$name
    {
        cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_PREFIX_PATH="$prefix" -DFUMORA_WINDOWS_PREFIX="$prefix" "$@" &&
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
# SDL2_mixer keeps its own WAV and MP3 decoders and needs none of the optional codec libraries.
{
    cmake_build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF &&
        cmake_build sdl2-mixer "$(srcdir libsdl2-mixer)" -DBUILD_SHARED_LIBS=ON \
            -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF \
            -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF \
            -DSDL2MIXER_MP3_MPG123=OFF
} &
pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ $failed -eq 0 ] || { log "a library failed to build; logs in $cache/build"; exit 1; }
rm -rf "$cache/build" "$cache/apt/archives"
touch "$cache/done"
echo "$prefix"
