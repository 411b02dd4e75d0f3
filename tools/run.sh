#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it from the repository root,
# where it finds ./img and ./sounds. The manual page is built too, so `cmake --install build`
# works right after.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DFUMORA_TESTS=OFF -DFUMORA_BENCH=OFF >/dev/null
cmake --build "$root/build" --target fumora fumora_docs -j "$(nproc)"
cd "$root"
exec ./build/fumora "$@"
