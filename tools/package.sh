#!/usr/bin/env bash
# Builds the Debian package: a Release build in build-package/, then cpack. Install the result
# with: sudo apt install ./build-package/fumora_*_amd64.deb
#
#   tools/package.sh [--no-lintian]
#
# The package is reproducible: the same source gives the same bytes in any folder, with every
# time stamp set to SOURCE_DATE_EPOCH, which is taken from the last commit (or, outside a git
# checkout, from the changelog) unless it is set already.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run package
build="$root/build-package"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
        SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
    else
        SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$root/assets/desktop/changelog" -STimestamp)
    fi
fi
export SOURCE_DATE_EPOCH
# The installed game without the source-tree fallback, with Debian's hardening.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFUMORA_TESTS=OFF -DFUMORA_BENCH=OFF \
    -DFUMORA_INSTALL_SOURCE_TREE=OFF -DFUMORA_HARDENING=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB)
# Lintian's report, for the packager to read; its tags do not stop the build.
if [ "${1:-}" != --no-lintian ]; then
    lintian -EIL +pedantic "$build"/fumora_*_amd64.deb || true
fi
