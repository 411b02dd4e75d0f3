# Shared by the end-to-end scripts: a private X server, the game started from a chosen folder,
# real input through xdotool (XTEST), and screenshots of what a player sees.
# Usage in a script: source common.bash; start_x; start_game DIR; ...; expect_exit 0
# Every step waits for the event it needs (a console line, the window, a picture, the exit)
# within a deadline that grows with the machine's load (deadline_seconds in tools/xvfb.bash;
# FUMORA_TEST_TIMEOUT_SCALE=N stretches it by hand), and fails there, naming what did not happen.
# What a test writes stays in its own folder, $WORK, which is kept when the test fails.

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

KEEP_WORK=0

cleanup() {
    kill_child "$GAME_PID"
    kill_child "$XVFB_PID"
    if [ "$KEEP_WORK" = 1 ]; then
        echo "(the test's files, screenshots included, are kept in $WORK)" >&2
    else
        rm -rf "$WORK"
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/stdout" ] && { echo "--- game output:" >&2; cat "$WORK/stdout" >&2; }
    KEEP_WORK=1
    exit 1
}

# await WHAT BASE COMMAND...: wait_for, failing the test on expiry, and at once when the game
# ends while it waits (unless the game's end is what COMMAND waits for).
await() {
    local what=$1 base=$2
    shift 2
    wait_for "$what" "$base" game_ended_or "$@" || fail "$WAITED_FOR did not happen"
    if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null && ! "$@"; then
        fail "the game ended ($(end_of "$GAME_PID")) while waiting for $what"
    fi
}

game_ended_or() {
    "$@" || { [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; }
}

# Whether the build folder $1 is a Release build with Debian's hardening and its folders mapped
# out of the binary; a sanitizer build keeps its debug paths and its own instrumentation.
release_build() {
    grep -q "^CMAKE_BUILD_TYPE:STRING=Release$" "$1/CMakeCache.txt" &&
        ! grep -q "^FUMORA_SANITIZE:BOOL=ON$" "$1/CMakeCache.txt" &&
        ! grep -q "^FUMORA_HARDENING:BOOL=OFF$" "$1/CMakeCache.txt"
}

# The game's console has a line matching the pattern (grep's).
has_line() {
    grep -q -- "$1" "$WORK/stdout" 2>/dev/null
}

# await_line PATTERN: waits for a console line matching PATTERN.
await_line() {
    await "the console line '$1'" 60 has_line "$1"
}

# A server of our own: input and screenshots must not mix with other tests running at once.
source "$SOURCE_DIR/tools/xvfb.bash"
start_x() {
    start_xvfb 1024x768x24 || fail "could not start Xvfb"
    wait_for "Xvfb answering" 30 eval 'xdotool getdisplaygeometry >/dev/null 2>&1' ||
        fail "$WAITED_FOR did not happen"
}

# Starts the game with DIR as its working directory and waits until it is in its main loop: its
# first console line (the splash, loaded or not) comes once the window is made, and the window
# is then on screen.
start_game() {
    (cd "$1" && exec "$GAME_BINARY" >"$WORK/stdout" 2>"$WORK/stderr") &
    GAME_PID=$!
    await_line "img/splash.jpg"
    find_window
}

# Finds the game's window once it is on screen and keeps the pointer over it: without a window
# manager the keyboard follows the pointer.
find_window() {
    WINDOW=$(game_window) || fail "$WAITED_FOR did not happen"
    pointer_to 400 300
}

game_gone() {
    ! kill -0 "$GAME_PID" 2>/dev/null
}

# Waits for the game to end and checks its exit status.
expect_exit() {
    local status=0
    # Generous: a sanitizer build checks the whole heap for leaks on its way out.
    wait_for "the game's end" 60 game_gone || fail "$WAITED_FOR did not happen: the game is still running"
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

expect_running() {
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early ($(end_of "$GAME_PID"))"
}

# How the ended game PID (a child of this shell) ended, for a message: its exit status or the
# signal that killed it.
end_of() {
    local status=0
    wait "$1" 2>/dev/null || status=$?
    if [ "$status" -gt 128 ] && [ "$status" -le 192 ]; then
        echo "killed by signal $((status - 128))"
    else
        echo "exit status $status"
    fi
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

# Whether the window shows the picture $WORK/expected.png now; DISTANCE is how far it is.
shows_expected() {
    screenshot "$WORK/shown.png"
    DISTANCE=$(rmse "$WORK/shown.png" "$WORK/expected.png")
    awk -v d="$DISTANCE" -v m="$MATCH" 'BEGIN { exit !(d < m) }'
}

# Shows_expected's opposite: the picture has gone from the window.
left_expected() {
    ! shows_expected
}

# The picture as the window shows it: the middle three quarters of a square picture's height
# fill the 800 by 600 view.
expected_picture() {
    convert "$SOURCE_DIR/$1" -gravity center -crop 100%x75%+0+0 +repage -resize '800x600!' \
        "$WORK/expected.png"
}

# Waits for the window to show the picture, and checks that the check can tell it from the same
# picture upside down.
expect_picture() {
    expected_picture "$1"
    DISTANCE=""
    wait_for "the window showing $1" 60 shows_expected ||
        fail "$WAITED_FOR did not happen (last distance ${DISTANCE:-none})"
    local distance=$DISTANCE
    echo "$1: distance $distance" >&2
    # The same picture upside down must not match: proves the check can tell.
    convert "$WORK/expected.png" -flip "$WORK/flipped.png"
    distance=$(rmse "$WORK/shown.png" "$WORK/flipped.png")
    awk -v d="$distance" -v m="$MATCH" 'BEGIN { exit !(d >= m) }' ||
        fail "$1 looks the same flipped; the check cannot tell orientation"
}

# The console from the start through entering the game: the title pictures, the sounds, the
# game's first pictures, in this order (the Windows build's test reads the same file).
ENTRY_LINES=$(cat "$SOURCE_DIR/tests/e2e/entry-lines.txt")

# Waits for the game's first wave (its last entry line) and checks the console up to there.
expect_entry_lines() {
    await_line "evilcloud.png"
    local actual
    actual=$(head -n 11 "$WORK/stdout")
    [ "$actual" = "$ENTRY_LINES" ] ||
        fail "console lines differ: $(diff <(echo "$ENTRY_LINES") <(echo "$actual"))"
}

# Puffs are near-white over the blue sky, where nothing else is that bright: the number of such
# pixels in a strip below the cloud, which starts at the centre and drifts right with the wind
# (the strip leaves out the cloud itself, whose recovery pulse makes it brighten and fade).
puff_pixels() {
    screenshot "$WORK/play.png"
    convert "$WORK/play.png" -crop 160x180+380+345 +repage -channel R -separate +channel \
        -threshold 80% -format '%[fx:int(mean*w*h)]' info:
}

puffs_shown() {
    PUFFS=$(puff_pixels)
    [ "$PUFFS" -gt 30 ]
}

# The game has taken every event sent before this: a resize to 800 by 500 is answered only
# after them, by the game asking for 4:3 again (800 by 600).
expect_answering() {
    xdotool windowsize "$WINDOW" 800 500
    await "the game keeping 4:3 after a resize to 800x500" 30 eval '[ "$(window_size)" = 800x600 ]'
}
