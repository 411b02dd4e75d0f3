#!/usr/bin/env bash
# Builds the libraries the web game is made with (zlib, libpng, libjpeg-turbo, SDL2, SDL2_mixer)
# from Debian's own source packages, compiled with Debian's emscripten, into a cache outside the
# work tree, and prints the folder they were installed into.
#
#   tools/web-libs.sh            (tools/web.sh runs it)
#
# The sources are the versions of the Linux libraries installed here, fetched as for the Windows
# build (tools/debian-sources.bash). The cache is keyed by those versions, by this script, the
# shared fetch piece and the compiler, and is built again only when that key has no finished
# build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/web-env.bash"
jobs=$(nproc)
log() { echo "web-libs: $*" >&2; }

# Source package of each library, through the Linux development package built from it.
declare -A dev_package=(
    [zlib]=zlib1g-dev [libpng1.6]=libpng-dev [libjpeg-turbo]=libjpeg62-turbo-dev
    [libsdl2]=libsdl2-dev [libsdl2-mixer]=libsdl2-mixer-dev)
sources=(zlib libpng1.6 libjpeg-turbo libsdl2 libsdl2-mixer)
source "$root/tools/debian-sources.bash"
debian_source_versions

key=$({
    for src in "${sources[@]}"; do echo "$src ${version[$src]}"; done
    sha256sum "$0" "$root/tools/debian-sources.bash" "$root/tools/web-env.bash" |
        cut -d' ' -f1
    emcc --version | head -1
    dpkg-query -W -f='${Version}\n' emscripten binaryen
} | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/fumora-web/$key
prefix=$cache/prefix
# One build of a key at a time: a second run waits for the first and then finds it done.
mkdir -p "$(dirname "$cache")"
exec 9>"$cache.lock"
flock 9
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
        cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$FUMORA_EMSCRIPTEN_TOOLCHAIN" \
            -DCMAKE_CROSSCOMPILING_EMULATOR="$FUMORA_WEB_NODE" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" &&
            cmake --build "$build" -j "$jobs" && cmake --install "$build"
    } >"$cache/build/$name.log" 2>&1 || { tail -40 "$cache/build/$name.log" >&2; log "$name failed"; return 1; }
    log "$name built"
}

# zlib's own configure script (its CMake file wants the win32/ folder Debian's source leaves out).
zlib() {
    local build=$cache/build/zlib
    cp -r "$(srcdir zlib)" "$build"
    (cd "$build" && emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" install) >"$cache/build/zlib.log" 2>&1 ||
        { tail -40 "$cache/build/zlib.log" >&2; log "zlib failed"; return 1; }
    log "zlib built"
}

# SDL2 and SDL2_mixer compiled file by file. SDL's CMake file would run some 300 checks, each
# a compile and link with emcc (many minutes on a busy machine), only to find what SDL's own
# header for emscripten (SDL_config_emscripten.h, used when no generated one is there) already
# says: so SDL's sources for that header's drivers are compiled straight into the library.
compile_library() {
    local name=$1 library=$2; shift 2
    local objects=$cache/build/$name
    mkdir -p "$objects"
    # "FILE" lines in, one emcc run each, several at a time; the flags follow the -- line.
    local flags=() files=() seen=0 arg
    for arg in "$@"; do
        if [ "$arg" = -- ]; then seen=1; elif [ $seen = 1 ]; then flags+=("$arg"); else files+=("$arg"); fi
    done
    printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} sh -c \
        'out=$1; shift; emcc -c -O2 "$@" "$0" -o "$out/$(echo "$0" | md5sum | cut -c1-12).o"' {} "$objects" \
        "${flags[@]}" >"$cache/build/$name.log" 2>&1 ||
        { tail -40 "$cache/build/$name.log" >&2; log "$name failed"; return 1; }
    mkdir -p "$prefix/lib"
    emar rcs "$prefix/lib/$library" "$objects"/*.o
    log "$name built"
}

sdl2() {
    local src
    src=$(srcdir libsdl2)
    # SDL's output, when closed, disconnects its Web Audio node but leaves the node's handler,
    # which the browser may still call once or twice with the closed device: a game that closes
    # its sound and opens it again (each new game does) then traps in SDL's stream code. The
    # handler goes with the node, as SDL's own capture code does it.
    sed -i 's|^\( *\)SDL2.audio.scriptProcessorNode.disconnect();|\1SDL2.audio.scriptProcessorNode.onaudioprocess = function(e) {};\n&|' \
        "$src/src/audio/emscripten/SDL_emscriptenaudio.c"
    local dirs=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events
        file filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten
        joystick/virtual libm loadso/dlopen locale locale/emscripten misc misc/emscripten power
        power/emscripten render render/software render/opengles2 sensor sensor/dummy stdlib
        thread thread/generic timer timer/unix video video/emscripten video/yuv2rgb)
    local files=() dir
    for dir in "${dirs[@]}"; do files+=("$src/src/$dir"/*.c); done
    compile_library sdl2 libSDL2.a "${files[@]}" -- -I"$src/include" \
        -Wno-everything || return 1
    mkdir -p "$prefix/include/SDL2"
    cp "$src"/include/*.h "$prefix/include/SDL2/"
}

sdl2_mixer() {
    local src
    src=$(srcdir libsdl2-mixer)
    compile_library sdl2-mixer libSDL2_mixer.a "$src"/src/*.c "$src"/src/codecs/*.c -- \
        -I"$src/include" -I"$src/src" -I"$src/src/codecs" -I"$prefix/include/SDL2" \
        -DMUSIC_WAV -DMUSIC_MP3_DRMP3 -Wno-everything || return 1
    cp "$src/include/SDL_mixer.h" "$prefix/include/SDL2/"
}

# zlib first (libpng needs it); then the rest side by side, SDL2_mixer after SDL2.
zlib
pids=()
cmake_build libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" &
pids+=($!)
cmake_build libjpeg-turbo "$(srcdir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF &
pids+=($!)
# SDL2_mixer keeps its own WAV and MP3 decoders (dr_mp3) and needs no codec library.
{ sdl2 && sdl2_mixer; } &
pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ $failed -eq 0 ] || { log "a library failed to build; logs in $cache/build"; exit 1; }
rm -rf "$cache/build" "$cache/apt/archives"
touch "$cache/done"
echo "$prefix"
