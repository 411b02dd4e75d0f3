#!/usr/bin/env bash
# Serves the page tools/web.sh built (build-web/) on this machine only, and prints its address;
# Ctrl+C ends it. A page's program and data need a web server: a browser loads no WebAssembly
# from a file:// address.
#
#   tools/web-serve.sh [PORT]        (default 8028)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8028}
[ -f "$root/build-web/index.html" ] || { echo "no build-web/index.html: run tools/web.sh" >&2; exit 1; }
echo "Fumora: http://127.0.0.1:$port/"
exec python3 -m http.server --bind 127.0.0.1 --directory "$root/build-web" "$port"
