#!/usr/bin/env bash
# The web figures of docs/performance.md: builds the minimal emscripten GLUT page the game is
# measured against (bench/web/) and runs bench/web/web-bench.mjs in headless chromium on the
# page tools/web.sh built. Prints a table.
#
#   tools/web-bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/web-env.bash"
[ -f "$root/build-web/index.html" ] || { echo "no build-web/index.html: run tools/web.sh" >&2; exit 1; }
bench=$root/build-web/bench
mkdir -p "$bench"
# Built as the game is: -O2, emscripten's GLUT, its GL emulation on WebGL 2.
emcc -O2 "$root/bench/web/minimal_glut.c" -o "$bench/minimal.js" -sLEGACY_GL_EMULATION=1 \
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lglut -lGL
cp "$root/bench/web/minimal.html" "$bench/"
[ -d "$root/tests/web/node_modules" ] ||
    (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node "$root/bench/web/web-bench.mjs" "$bench"
