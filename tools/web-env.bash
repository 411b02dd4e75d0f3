# Debian's emscripten as the web build uses it, for tools/web-libs.sh, tools/web.sh and the web
# tests. Sourced, not run.
#
# emcc's optimiser finds Debian's acorn only through NODE_PATH. Node 20's fetch takes the
# compiled checks' and tests' wasm file names for URLs: the node that runs them goes without it.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
FUMORA_EMSCRIPTEN_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
FUMORA_WEB_NODE="$(command -v node);--no-experimental-fetch"
