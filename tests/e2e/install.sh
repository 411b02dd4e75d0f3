#!/usr/bin/env bash
# Starting from any folder: the game installed with cmake --install and started from an empty
# folder finds its pictures and sounds and plays; so does the binary in the build folder; a
# binary whose data is nowhere says so once on stderr and still opens its window.
# Usage: install.sh GAME_BINARY SOURCE_DIR (the build folder is the binary's folder).
source "$(dirname "$0")/common.bash"
BUILD_DIR=$(dirname "$GAME_BINARY")
BUILD_BINARY=$GAME_BINARY
mkdir "$WORK/empty"
start_x

# The start of a run whose data was found in the folder $1: the game has moved there, the splash
# is on screen, nothing is on stderr.
expect_splash_run() {
    local cwd
    cwd=$(readlink "/proc/$GAME_PID/cwd")
    [ "$cwd" = "$(realpath "$1")" ] || fail "the game runs in $cwd, not in $1"
    [ "$(head -n 1 "$WORK/stdout")" = "Loaded texture ./img/splash.jpg" ] ||
        fail "first console line: $(head -n 1 "$WORK/stdout")"
    expect_picture img/splash.jpg
    [ ! -s "$WORK/stderr" ] || fail "stderr: $(cat "$WORK/stderr")"
}

# The game trusts an installed data folder only where no other user can write to it or to a
# folder above it, which rules out the temporary folder under /tmp: the prefix goes into a
# private folder in the build folder instead, or, for a build folder under /tmp, in the home
# folder (either is removed at the end).
trusted() {
    local at
    at=$(realpath "$1") || return 1
    while :; do
        local owner mode
        owner=$(stat -c %u "$at") mode=$(stat -c %a "$at")
        [ "$owner" = 0 ] || [ "$owner" = "$(id -u)" ] || return 1
        # No write permission for the group or for others.
        [ $((8#$mode & 8#022)) = 0 ] || return 1
        [ "$at" = / ] && return 0
        at=$(dirname "$at")
    done
}
PREFIX_PARENT=""
for candidate in "$BUILD_DIR" "${HOME:-}"; do
    if [ -n "$candidate" ] && [ -d "$candidate" ] && [ -w "$candidate" ] && trusted "$candidate"; then
        PREFIX_PARENT=$candidate
        break
    fi
done
[ -n "$PREFIX_PARENT" ] ||
    fail "neither the build folder nor the home folder is safe for an installed game's data (every folder up to / owned by root or this user and writable by no one else)"
echo "-- installed, started from an empty folder" >&2
PREFIX=$(mktemp -d "$PREFIX_PARENT/fumora-install-test-XXXXXX")
trap 'rm -rf "$PREFIX"; cleanup' EXIT
chmod 755 "$PREFIX"
cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$WORK/install.log" ||
    fail "cmake --install: $(cat "$WORK/install.log")"
GAME_BINARY=$PREFIX/games/fumora
# An installed game names only the places it looks in: no source tree, no folder of the build.
"$GAME_BINARY" --help >"$WORK/help" || fail "--help of the installed game"
grep -qxF "  $PREFIX/share/games/fumora" "$WORK/help" ||
    fail "--help of the installed game does not name $PREFIX/share/games/fumora: $(cat "$WORK/help")"
! grep -qi "source tree" "$WORK/help" || fail "--help of the installed game names a source tree"
if release_build "$BUILD_DIR"; then
    for folder in "$SOURCE_DIR" "$(realpath "$BUILD_DIR")"; do
        ! grep -qF "$folder" "$GAME_BINARY" || fail "the installed game holds the path $folder"
    done
fi
start_game "$WORK/empty"
expect_splash_run "$PREFIX/share/games/fumora"
xdotool key space
await_line "instructions.jpg"
xdotool key space
expect_entry_lines
expect_running
xdotool key Escape
expect_exit 0

echo "-- the build folder's binary, started from an empty folder" >&2
GAME_BINARY=$BUILD_BINARY
start_game "$WORK/empty"
expect_splash_run "$SOURCE_DIR"
xdotool key Escape
expect_exit 0

# No data anywhere: a copy of the build's binary, in a folder with no share/ beside it, started
# in a mount namespace where an empty folder hides the source tree (as if it had been moved).
echo "-- no data anywhere" >&2
mkdir "$WORK/moved"
cp "$BUILD_BINARY" "$WORK/moved/fumora"
[ "$(id -u)" -eq 0 ] && as_root="" || as_root="--map-root-user"
unshare --mount $as_root true 2>/dev/null || fail "unshare cannot make a mount namespace here"
cat >"$WORK/moved/hidden-source" <<SCRIPT
#!/bin/sh
exec unshare --mount $as_root sh -c 'mount --bind "\$0" "\$1" && exec "\$2"' \
    "$WORK/empty" "$SOURCE_DIR" "$WORK/moved/fumora"
SCRIPT
chmod +x "$WORK/moved/hidden-source"
GAME_BINARY=$WORK/moved/hidden-source
start_game "$WORK/empty"
expect_running
[ "$(readlink "/proc/$GAME_PID/cwd")" = "$(realpath "$WORK/empty")" ] ||
    fail "the game left the folder it was started in"
expected="fumora: no img/ folder here, in $WORK/share/games/fumora or in $SOURCE_DIR; going on without pictures and sounds"
[ "$(cat "$WORK/stderr")" = "$expected" ] || fail "stderr: $(cat "$WORK/stderr")"
[ "$(head -n 1 "$WORK/stdout")" = "Couldn't load texture ./img/splash.jpg" ] ||
    fail "first console line: $(head -n 1 "$WORK/stdout")"
# The splash sprite drawn untextured in its colour: white.
await "the untextured splash drawn white at the window's middle" 60 \
    eval '[ "$(pixel_at 400 300)" = "255 255 255" ]' 
xdotool key Escape
expect_exit 0
echo "install: ok"
