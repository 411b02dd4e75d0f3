# Sourced by the scripts that need a private X server (tests, benchmarks, screenshots).
# start_xvfb WxHxD: starts Xvfb on a display number it picks itself (so servers started at the
# same moment never share one), exports DISPLAY and sets XVFB_PID. -noreset keeps the server
# from resetting, and refusing connections, each time its last client leaves.
start_xvfb() {
    local displayfile
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$displayfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 200); do
        [ -s "$displayfile" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$displayfile" ]; then
        rm -f "$displayfile"
        echo "could not start Xvfb" >&2
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$displayfile")"
    rm -f "$displayfile"
}

# Starts a private Xvfb for the rest of the script when there is no display, and stops it when
# the script exits.
ensure_display() {
    XVFB_PID=""
    trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
    if [ -z "${DISPLAY:-}" ]; then
        start_xvfb 1280x1024x24
    fi
}

# game_window: waits up to ten seconds for the game's window on this display, moves it onto the
# screen's corner (with no window manager it lands a pixel off it, and screenshots would miss
# that edge) and prints its id; fails when no window comes.
game_window() {
    local window=""
    for _ in $(seq 200); do
        window=$(xdotool search --name '^Fumora$' 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || return 1
    xdotool windowmove "$window" 0 0
    echo "$window"
}

# pointer_to X Y: moves the pointer and waits until the server has it there. Debian 12's xdotool
# waits some 15 s for a motion that never comes when told to --sync to where the pointer already
# is, so that move is skipped.
pointer_to() {
    local at
    at=$(xdotool getmouselocation | awk '{print $1, $2}')
    [ "$at" = "x:$1 y:$2" ] && return 0
    xdotool mousemove --sync "$1" "$2"
}
