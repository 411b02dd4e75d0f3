#!/usr/bin/env bash
# Where a frame of play in the page spends its time: builds a copy of the game with its function
# names kept (emscripten's --profiling-funcs, otherwise as tools/web.sh builds it) into
# build-web/profile/, and runs bench/web/web-profile.mjs there, which records a CPU profile of
# FRAMES frames of play (300 unless told) in headless chromium and prints the time by function,
# in milliseconds per frame.
#
#   tools/web-profile.sh [FRAMES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/web-env.bash"
[ -f "$root/build-web/index.html" ] || { echo "no build-web/index.html: run tools/web.sh" >&2; exit 1; }
out=$root/build-web/profile
prefix=$("$root/tools/web-libs.sh")
cmake -S "$root" -B "$out/cmake" -DCMAKE_TOOLCHAIN_FILE="$FUMORA_EMSCRIPTEN_TOOLCHAIN" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$FUMORA_WEB_NODE" -DFUMORA_WEB_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DFUMORA_TESTS=OFF -DFUMORA_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs >/dev/null
cmake --build "$out/cmake" -j "$(nproc)" --target fumora_installed >/dev/null
# The page of build-web/ with this program in it.
mkdir -p "$out/page"
cp "$root/build-web/"{index.html,fumora.data,fumora-data.js,icon.png} "$out/page/"
cp "$out/cmake/installed/fumora.js" "$out/cmake/installed/fumora.wasm" "$out/page/"
[ -d "$root/tests/web/node_modules" ] ||
    (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
FUMORA_WEB_DIR=$out/page node "$root/bench/web/web-profile.mjs" "${1:-300}" "$out/play.cpuprofile"
