#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it from the repository root,
# where it finds ./img and ./sounds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DFUMORA_TESTS=OFF -DFUMORA_BENCH=OFF >/dev/null
cmake --build "$root/build" --target fumora -j "$(nproc)"
cd "$root"
exec ./build/fumora "$@"
