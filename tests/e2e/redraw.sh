#!/usr/bin/env bash
# Frames the window shows, counted: a paused game draws its paused frame once and again only when
# the window is reshaped, and plays on as before; with --vsync the title pictures are drawn when
# they change, and where the swap interval cannot be set (Xvfb with Mesa) play is paced at the
# display's rate; --fps alone and the bare command redraw the title every pass.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/desktop.bash"
start_x

SHIM=${FUMORA_SWAP_CLOCK:-$(dirname "$GAME_BINARY")/tests/libswap_clock.so}
[ -f "$SHIM" ] || fail "no swap clock library at $SHIM"
# Xvfb's screen has no mode timings, so the game takes the usual 60 Hz; a tenth on top for the
# clock's jitter.
MOST_FPS=66

# start_counted ARGS...: the game from the source tree with every swap written to $WORK/swaps.
start_counted() {
    rm -f "$WORK/swaps"
    touch "$WORK/swaps"
    (cd "$SOURCE_DIR" && LD_PRELOAD="$SHIM" FUMORA_TEST_SWAPS="$WORK/swaps" \
        ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" \
        exec "$GAME_BINARY" "$@" >"$WORK/stdout" 2>"$WORK/stderr") &
    GAME_PID=$!
    await_line "img/splash.jpg"
    find_window
}
swaps() { wc -l <"$WORK/swaps"; }
# more_swaps N FROM: at least N swaps after the count FROM.
more_swaps() { [ "$(swaps)" -ge $(($2 + $1)) ]; }
# Player-like events that change nothing on the screen: the pointer about the window, Left.
idle_events() {
    for x in 100 200 300 400 500 600 700 600 500 400; do
        xdotool mousemove --sync "$x" 250
    done
    pointer_to 400 300
    xdotool key Left
}
# expect_no_redraw WHAT: the events above and a screenshot draw no frame (one at most, for an
# expose a server may send as it pleases).
expect_no_redraw() {
    local before after
    before=$(swaps)
    idle_events
    screenshot "$WORK/still.png"
    after=$(swaps)
    [ $((after - before)) -le 1 ] || fail "$1: $((after - before)) frames drawn for nothing new"
    echo "saw: $1 drew $((after - before)) frames during the events" >&2
}
quit() {
    xdotool key Escape
    expect_exit 0
}

# The bare command: the title is redrawn every pass, and so is the game in play; paused, not.
start_counted
wait_until "the title redrawn" more_swaps 30 "$(swaps)"
enter_game
wait_until "frames of play" more_swaps 30 "$(swaps)"
xdotool key p
wait_until "paused picture after P" paused_shown
cp "$WORK/paused.png" "$WORK/paused-1.png"
expect_no_redraw "the paused game"
same_pictures "$WORK/paused-1.png" "$WORK/still.png" || fail "the paused picture changed"
# A reshape is the window system asking: the paused frame is drawn again, at the new size.
count=$(swaps)
xdotool windowsize "$WINDOW" 640 480
wait_until "the paused frame redrawn after a resize" more_swaps 1 "$count"
xdotool windowsize "$WINDOW" 800 600
wait_until "the window back at 800x600" eval '[ "$(window_size)" = 800x600 ]'
wait_until "paused picture at 800x600" paused_shown
expect_no_redraw "the paused game after the resizes"
xdotool key p
wait_until "frames of play after the pause" more_swaps 30 "$(swaps)"
wait_until "scene moving after the pause" eval '! paused_shown'
quit

# The menu's command line: the title pictures drawn when they change, play paced.
start_counted --vsync --fps 240
expect_picture img/splash.jpg
expect_no_redraw "the splash with --vsync"
xdotool key space
expect_picture img/instructions.jpg
expect_no_redraw "the instructions with --vsync"
xdotool key Return
await_line "evilcloud.png"
from=$(swaps)
wait_until "120 frames of play" more_swaps 121 "$from"
fps=$(tail -n +"$((from + 1))" "$WORK/swaps" | head -n 121 |
    awk 'NR == 1 { first = $1 } { last = $1 } END { printf "%.1f", 120 / ((last - first) / 1e9) }')
echo "saw: --vsync --fps 240 played at $fps frames a second" >&2
awk -v f="$fps" -v m="$MOST_FPS" 'BEGIN { exit !(f <= m) }' ||
    fail "--vsync --fps 240 drew $fps frames a second where the display shows 60"
xdotool key p
wait_until "paused picture with --vsync" paused_shown
expect_no_redraw "the paused game with --vsync"
quit

# --fps alone keeps the title redrawn every pass, up to the cap.
start_counted --fps 240
wait_until "the title redrawn with --fps 240" more_swaps 30 "$(swaps)"
quit
echo "redraw: ok"
