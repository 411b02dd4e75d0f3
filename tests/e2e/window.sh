#!/usr/bin/env bash
# The window: caption and size, kept at 4:3 on a resize, and every quit key ending with status 0.
source "$(dirname "$0")/common.bash"
start_x

start_game "$WORK"
[ "$(window_size)" = "800x600" ] || fail "window is $(window_size), expected 800x600"
xdotool windowsize "$WINDOW" 1000 500
await "the window at 1000x750 after a resize to 1000x500" 30 \
    eval '[ "$(window_size)" = 1000x750 ]'
# F4 alone and a plain q do not quit: the game answers a resize sent after them.
xdotool key F4 q
expect_answering
expect_running
xdotool key Escape
expect_exit 0

start_game "$WORK"
xdotool key ctrl+q
expect_exit 0

start_game "$WORK"
xdotool key alt+F4
expect_exit 0
echo "window: ok"
