# Shared by the end-to-end scripts: a private X server, the game started from a chosen folder,
# real input through xdotool (XTEST), and screenshots of what a player sees.
# Usage in a script: source common.bash; start_x; start_game DIR; ...; expect_exit 0

set -euo pipefail
GAME_BINARY=$1
SOURCE_DIR=$2
WORK=$(mktemp -d)
GAME_PID=""
XVFB_PID=""

# The real binary's end-of-process leak check runs after Mesa has unloaded its driver, whose
# allocations then cannot be told from anyone's; the in-process tests check the game's leaks
# while the driver is still loaded. Address and undefined-behaviour checks stay on here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/stdout" ] && { echo "--- game output:" >&2; cat "$WORK/stdout" >&2; }
    exit 1
}

# A server of our own: input and screenshots must not mix with other tests running at once.
source "$SOURCE_DIR/tools/xvfb.bash"
start_x() {
    start_xvfb 1024x768x24 || fail "could not start Xvfb"
    for _ in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "Xvfb does not answer"
}

# Starts the game with DIR as its working directory and waits for its window.
start_game() {
    (cd "$1" && exec "$GAME_BINARY" >"$WORK/stdout" 2>"$WORK/stderr") &
    GAME_PID=$!
    WINDOW=$(game_window) || fail "no window captioned Fumora"
    # Without a window manager the keyboard follows the pointer: keep it over the window.
    pointer_to 400 300
    sleep 0.3
}

# Waits for the game to end and checks its exit status.
expect_exit() {
    local status=0
    # Generous: a sanitizer build checks the whole heap for leaks on its way out.
    for _ in $(seq 400); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$GAME_PID" 2>/dev/null && fail "the game is still running"
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

expect_running() {
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early"
}

# Prints the colour at (x, y) of the window, counted from its top-left, as "r g b" (0-255).
pixel_at() {
    import -window "$WINDOW" "$WORK/shot.png"
    convert "$WORK/shot.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
}

# Saves a screenshot of the window to a file, for a person to look at.
screenshot() {
    import -window "$WINDOW" "$1"
}

window_size() {
    xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ {print $2}'
}

# How far a screenshot may be from the picture it should show (RMSE, 0 to 1). An upside-down or
# mirrored picture is far beyond this; scaling and JPEG noise stay well inside it.
MATCH=0.08

# Normalised root-mean-square distance between two pictures of one size.
rmse() {
    { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'
}

# The middle three quarters of a square picture's height fill the 800 by 600 view.
expect_picture() {
    convert "$SOURCE_DIR/$1" -gravity center -crop 100%x75%+0+0 +repage -resize '800x600!' \
        "$WORK/expected.png"
    screenshot "$WORK/shown.png"
    local distance
    distance=$(rmse "$WORK/shown.png" "$WORK/expected.png")
    echo "$1: distance $distance" >&2
    awk -v d="$distance" -v m="$MATCH" 'BEGIN { exit !(d < m) }' ||
        fail "screen does not show $1 (distance $distance)"
    # The same picture upside down must not match: proves the check can tell.
    convert "$WORK/expected.png" -flip "$WORK/flipped.png"
    distance=$(rmse "$WORK/shown.png" "$WORK/flipped.png")
    awk -v d="$distance" -v m="$MATCH" 'BEGIN { exit !(d >= m) }' ||
        fail "$1 looks the same flipped; the check cannot tell orientation"
}

# The console from the start through entering the game: the title pictures, the sounds, the
# game's first pictures, in this order.
ENTRY_LINES="Loaded texture ./img/splash.jpg
Loaded texture ./img/instructions.jpg
Loaded Sound bg
Loaded loop blow
Loaded loop hurt
Loaded loop good
Loaded loop levelstart
Loaded texture ./img/bg.jpg
Loaded texture ./img/bgclouds.png
Loaded texture ./img/cloud_normal.png
Loaded texture ./img/evilcloud.png"

# Waits for the game's first wave (its last entry line) and checks the console up to there.
expect_entry_lines() {
    for _ in $(seq 200); do
        grep -q "evilcloud.png" "$WORK/stdout" && break
        sleep 0.05
    done
    local actual
    actual=$(head -n 11 "$WORK/stdout")
    [ "$actual" = "$ENTRY_LINES" ] ||
        fail "console lines differ: $(diff <(echo "$ENTRY_LINES") <(echo "$actual"))"
}
