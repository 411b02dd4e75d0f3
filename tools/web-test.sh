#!/usr/bin/env bash
# Tests the web build that tools/web.sh made: its unit tests compiled to WebAssembly, under node
# through CTest, then the page in Debian's chromium, headless on SwiftShader, driven by
# puppeteer-core (tests/web: npm ci from the committed package-lock.json, no browser download),
# with the page served on 127.0.0.1 by the tests themselves.
#
#   tools/web-test.sh            (tools/test.sh runs it after tools/web.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run test web
source "$root/tools/web-env.bash"
build=$root/build-web/cmake
[ -f "$root/build-web/index.html" ] || { echo "no build-web/index.html: run tools/web.sh" >&2; exit 1; }

echo "== build-web: unit tests under node"
(cd "$build" && ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 300)

echo "== build-web: the page in headless chromium"
cd "$root/tests/web"
# Only when the lock file changed since the last install: npm ci starts from nothing each time.
stamp=node_modules/.package-lock-installed
if ! cmp -s package-lock.json "$stamp" 2>/dev/null; then
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json "$stamp"
fi
# One browser at a time: each test file drives its own, and SwiftShader draws on the processor.
node --test --test-concurrency=1 --test-reporter=spec ./*.test.mjs
