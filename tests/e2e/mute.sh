#!/usr/bin/env bash
# M, on every screen: muted on the splash, the game starts silent; M gives the sound back and
# takes it away again, fading it in and out without a click, and the console says nothing about
# it.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/desktop.bash"
start_x

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
start_game "$SOURCE_DIR"
wait_line splash.jpg
xdotool key m
enter_game
expect_silence 10 "muted on the splash, in the game"
xdotool key M
expect_sound "after M in the game"
xdotool key m
expect_silence 10 "muted in the game"
xdotool key m
expect_sound "after the second M in the game"
expect_soft_edges "M"
expect_running
xdotool key Escape
expect_exit 0
# The lines of entering the game and the paused picture read after them, and none of M's own.
expected="$ENTRY_LINES
Loaded texture ./img/paused.png"
[ "$(cat "$WORK/stdout")" = "$expected" ] ||
    fail "console lines differ: $(diff <(echo "$expected") "$WORK/stdout")"
echo "mute: ok"
