#!/usr/bin/env bash
# Builds the Debian package: a Release build in build-package/, then cpack. Install the result
# with: sudo apt install ./build-package/fumora_*_amd64.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run package
build="$root/build-package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFUMORA_TESTS=OFF -DFUMORA_BENCH=OFF \
    >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB)
# Lintian's report, for the packager to read; its tags do not stop the build.
lintian "$build"/fumora_*_amd64.deb || true
