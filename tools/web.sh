#!/usr/bin/env bash
# Builds Fumora for the web on this Debian machine: the libraries from Debian's source packages
# (tools/web-libs.sh, cached), then the game and its tests with Debian's emscripten, then the
# page and its zip.
#
#   tools/web.sh
#
# Writes build-web/ (index.html, fumora.js, fumora.wasm, the pictures and sounds in fumora.data
# with their loader fumora-data.js, the icon) and build-web/fumora-VERSION-web.zip with
# index.html at its root, for any static web host. tools/web-serve.sh serves build-web/ here;
# tools/web-test.sh tests it in headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run test web
source "$root/tools/web-env.bash"
jobs=$(nproc)
out=$root/build-web
build=$out/cmake
prefix=$("$root/tools/web-libs.sh")

echo "== build-web: configure and build"
# Any compiler warning fails the build, as on Linux. The unit tests run under node through CTest.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$FUMORA_EMSCRIPTEN_TOOLCHAIN" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$FUMORA_WEB_NODE" -DFUMORA_WEB_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DFUMORA_TESTS="${FUMORA_WEB_TESTS:-ON}" -DFUMORA_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

version=$(sed -n 's/^project(Fumora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
# The game built without the source-tree fallback, so it names no folder of this machine.
cp "$build/installed/fumora.js" "$build/installed/fumora.wasm" "$out/"
cp "$root/assets/desktop/icons/64x64/io.github.fumora.fumora.png" "$out/icon.png"
sed "s/@VERSION@/$version/g" "$root/assets/web/index.html.in" >"$out/index.html"
# The pictures and sounds, as the game finds them in its data folder (the page's root).
"$root/tools/web-data.sh" "$root" "$out"

# The same source gives the same zip: fixed times, a sorted list, no extra attributes.
files=(index.html fumora.js fumora.wasm fumora.data fumora-data.js icon.png)
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
(cd "$out" && touch -h -d "@$stamp" "${files[@]}")
zipfile=$out/fumora-$version-web.zip
rm -f "$zipfile"
(cd "$out" && printf '%s\n' "${files[@]}" | LC_ALL=C sort | zip -q -X -9 "$zipfile" -@)
echo "$zipfile: $(stat -c %s "$zipfile") bytes"
