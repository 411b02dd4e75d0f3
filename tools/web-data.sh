#!/usr/bin/env bash
# Packs the img/ and sounds/ folders found in DATA into OUT/fumora.data and its loader
# OUT/fumora-data.js, which the page runs before the game: the files are downloaded (the page's
# loading bar follows) and laid out at the root of the game's file system.
#
#   tools/web-data.sh DATA OUT        (tools/web.sh; the web tests pack a damaged copy)
set -euo pipefail
data=$(cd "$1" && pwd)
out=$(cd "$2" && pwd)
(cd "$out" && python3 /usr/share/emscripten/tools/file_packager.py fumora.data \
    --preload "$data/img@/img" "$data/sounds@/sounds" --js-output=fumora-data.js) >/dev/null 2> >(grep -v FORCE_FILESYSTEM >&2)
