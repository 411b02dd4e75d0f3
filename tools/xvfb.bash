# Sourced by the scripts that need a private X server (tests, benchmarks, screenshots), with the
# few helpers those scripts share.

# deadline_seconds BASE: BASE seconds, stretched for a loaded machine. FUMORA_TEST_TIMEOUT_SCALE
# sets the stretch; without it, it is 1 plus the load average per processor this process may
# run on (nproc follows taskset), rounded up. Read at each wait, so a load that grows during a
# run stretches the later waits too.
deadline_seconds() {
    local scale=${FUMORA_TEST_TIMEOUT_SCALE:-}
    if [ -z "$scale" ]; then
        scale=$(awk -v cores="$(nproc)" '{ s = 1 + $1 / cores; print (s == int(s)) ? s : int(s) + 1 }' \
            /proc/loadavg)
    fi
    awk -v base="$1" -v scale="$scale" 'BEGIN { s = base * scale; print (s == int(s)) ? s : int(s) + 1 }'
}

# wait_for WHAT BASE COMMAND...: runs COMMAND every 50 ms until it succeeds, for at most
# deadline_seconds BASE. On expiry returns 1 with WAITED_FOR saying what did not happen and
# how long it was given.
wait_for() {
    local what=$1 limit end
    limit=$(deadline_seconds "$2")
    shift 2
    end=$((SECONDS + limit))
    until "$@"; do
        if [ $SECONDS -ge $end ]; then
            WAITED_FOR="$what (waited $limit s)"
            return 1
        fi
        sleep 0.05
    done
}
# kill_child PID [SIGNAL]: signals PID (TERM unless told) only while it is a child of the shell
# that calls this. A pid recorded earlier may belong to another program by now: pids wrap in
# minutes on a busy machine, and a test must never end another test's processes.
kill_child() {
    local pid=$1 stat parent
    [ -n "$pid" ] && stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
    # The parent's pid is the second field after the command name, which is in parentheses.
    parent=$(awk '{ print $2 }' <<<"${stat##*)}")
    [ "$parent" = "$BASHPID" ] || return 0
    kill -s "${2:-TERM}" "$pid" 2>/dev/null || true
}

# start_xvfb WxHxD: starts Xvfb on a display number it picks itself (so servers started at the
# same moment never share one), exports DISPLAY and sets XVFB_PID. -noreset keeps the server
# from resetting, and refusing connections, each time its last client leaves.
start_xvfb() {
    local displayfile
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$displayfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    # The display number once it listens, or nothing more once it has died.
    wait_for "Xvfb listening" 30 eval '[ -s "$displayfile" ] || ! kill -0 "$XVFB_PID" 2>/dev/null' || true
    if [ ! -s "$displayfile" ]; then
        rm -f "$displayfile"
        echo "could not start Xvfb" >&2
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$displayfile")"
    rm -f "$displayfile"
}

# ensure_display [WxHxD]: starts a private Xvfb (1280x1024x24 unless given) for the rest of the
# script when there is no display, and stops it when the script exits.
ensure_display() {
    XVFB_PID=""
    trap 'kill_child "$XVFB_PID"' EXIT
    if [ -z "${DISPLAY:-}" ]; then
        start_xvfb "${1:-1280x1024x24}"
    fi
}

# game_window: waits (deadline_seconds 60) for the game's window to be on screen on this display,
# moves it onto the screen's corner (with no window manager it lands a pixel off it, and
# screenshots would miss that edge) and prints its id; fails when no window comes.
game_window() {
    GAME_WINDOW=""
    wait_for "a window captioned Fumora on screen" 60 find_game_window || return 1
    xdotool windowmove "$GAME_WINDOW" 0 0
    echo "$GAME_WINDOW"
}

find_game_window() {
    GAME_WINDOW=$(xdotool search --onlyvisible --name '^Fumora$' 2>/dev/null | head -1 || true)
    [ -n "$GAME_WINDOW" ]
}

# picture_still WINDOW: whether the window's picture stands still, as a paused game's does: two
# looks at it in a row are the same. In play the clouds drift, so no two frames are.
picture_still() {
    local looks
    looks=$(mktemp -d)
    import -window "$1" "$looks/1.png" && import -window "$1" "$looks/2.png" &&
        [ "$(compare -metric AE "$looks/1.png" "$looks/2.png" null: 2>&1)" = 0 ]
    local still=$?
    rm -rf "$looks"
    return $still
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

# copy_source_tree FROM TO: the working tree at FROM as it is, changes not yet committed
# included, copied to TO; build folders left out.
copy_source_tree() {
    mkdir -p "$2"
    if git -C "$1" rev-parse --show-toplevel >/dev/null 2>&1; then
        (cd "$1" && git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
            xargs -0 cp --parents -t "$2")
    else
        tar -C "$1" --exclude='./build*' -cf - . | tar -C "$2" -xf -
    fi
}
