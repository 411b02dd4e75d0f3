#!/usr/bin/env bash
# The window: caption and size, kept at 4:3 on a resize, and every quit key ending with status 0.
source "$(dirname "$0")/common.bash"
start_x

start_game "$WORK"
[ "$(window_size)" = "800x600" ] || fail "window is $(window_size), expected 800x600"
xdotool windowsize "$WINDOW" 1000 500
for _ in $(seq 100); do [ "$(window_size)" = "1000x750" ] && break; sleep 0.05; done
[ "$(window_size)" = "1000x750" ] || fail "after resizing to 1000x500 the window is $(window_size)"
# F4 alone and a plain q do not quit.
xdotool key F4 q
sleep 0.3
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
