# Shared by the end-to-end scripts of the desktop's side of the game (a window manager's
# maximise and fullscreen, iconifying, the pause, the mute, the pad): waits with deadlines, the
# window manager, the sound written by SDL's disk driver and the paused picture.
# Usage in a script: source common.bash; source desktop.bash; ...

# wait_until WHAT COMMAND...: common.bash's await with a deadline of E2E_DEADLINE seconds,
# stretched for a loaded machine (the game may draw only a few frames a second there); fails
# naming WHAT, or saying that the game ended while waiting.
E2E_DEADLINE=${E2E_DEADLINE:-60}
wait_until() {
    local what=$1
    shift
    await "$what" "$E2E_DEADLINE" "$@"
}

# A private X server of the given size (a wide one shows the bands of a letterboxed window).
start_x_sized() {
    start_xvfb "$1" || fail "could not start Xvfb"
    wait_until "answer from Xvfb" eval 'xdotool getdisplaygeometry >/dev/null 2>&1'
}

# Openbox on the private server, ready once it has announced itself on the root window.
WM_PID=""
start_wm() {
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    wait_until "window manager" eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}
stop_wm() {
    kill_child "$WM_PID"
    [ -z "$WM_PID" ] || wait "$WM_PID" 2>/dev/null || true
    WM_PID=""
}
trap 'stop_wm; cleanup' EXIT

# Starts the game in DIR under the window manager and waits for its window, shown and focused.
start_game_wm() {
    (cd "$1" && exec "$GAME_BINARY" "${@:2}" >"$WORK/stdout" 2>"$WORK/stderr") &
    GAME_PID=$!
    WINDOW=""
    wait_until "window captioned Fumora" eval 'WINDOW=$(xdotool search --name "^Fumora\$" 2>/dev/null | head -1) && [ -n "$WINDOW" ]'
    wait_until "window shown" eval 'xwininfo -id "$WINDOW" | grep -q "IsViewable"'
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
    wait_until "focus on the window" eval '[ "$(xdotool getwindowfocus)" = "$WINDOW" ]'
}

wait_line() {
    wait_until "console line $1" grep -q "$1" "$WORK/stdout"
}

# The window's _NET_WM_STATE, as the window manager set it.
wm_state() {
    xprop -id "$WINDOW" _NET_WM_STATE 2>/dev/null || true
}

# From the splash into the game: Space, Return, and the first wave's console line.
enter_game() {
    wait_line splash.jpg
    xdotool key space
    wait_line instructions.jpg
    xdotool key Return
    wait_line evilcloud.png
}

# The disk driver writes the sound in real time: its file's length is the run's clock.
BYTES_PER_SECOND=$((44100 * 4)) # 16-bit stereo
recorded() { stat -c %s "$WORK/audio.raw" 2>/dev/null || echo 0; }
# The largest sample size in bytes [FROM, FROM + LENGTH) of the recording. (od reads the range
# itself: a reader that stopped early would end a writer before it by SIGPIPE, which pipefail
# turns into the script's silent end.)
peak_in() {
    od -An -td2 -v -j "$1" -N "$2" "$WORK/audio.raw" |
        awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}
# Waits until the recording has grown past byte N.
wait_recorded() {
    wait_until "sound written up to byte $1" eval '[ "$(recorded)" -ge '"$1"' ]'
}
# Silence from now on, for SECONDS/10 s of sound. It begins once the game has heard what silences
# it (an iconified window's state reaches it later than the window manager's) and what was mixed
# before has played out, faded: waited for as a tenth of a second of silence written from now on,
# then the whole stretch after it must be silent.
SLACK=$((BYTES_PER_SECOND / 10))
expect_silence() {
    local length=$(($1 * BYTES_PER_SECOND / 10)) deadline=$((SECONDS + E2E_DEADLINE)) from peak
    while :; do
        from=$(($(recorded) / 4 * 4))
        wait_recorded $((from + SLACK))
        [ "$(peak_in "$from" "$SLACK")" -eq 0 ] && break
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "$2: the sound output did not go silent within $E2E_DEADLINE s"
    done
    wait_recorded $((from + length))
    peak=$(peak_in "$from" "$length")
    [ "$peak" -eq 0 ] || fail "$2: the sound output is not silent (peak sample $peak)"
}
# Waits for sound: a tenth of a second, written from now on, with a sample over 100 in size.
expect_sound() {
    local deadline=$((SECONDS + E2E_DEADLINE)) from
    while :; do
        from=$(($(recorded) / 4 * 4))
        wait_recorded $((from + SLACK))
        [ "$(peak_in "$from" "$SLACK")" -gt 100 ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "no sound $1 within $E2E_DEADLINE s"
    done
}

# Every edge of a silence in the recording so far is faded, not cut: within 10 ms of it no step
# from one sample to the next is larger than the music's own steps mostly are
# (tools/mixmeter.py --edges). The test command names the decoder it builds for the music.
expect_soft_edges() {
    local python decoder=${FUMORA_DECODE_SOUND:-$(dirname "$GAME_BINARY")/tests/decode_sound}
    python=$(command -v /usr/bin/python3 || command -v python3)
    "$decoder" "$SOURCE_DIR/sounds/happydays.mp3" "$WORK/music.raw" ||
        fail "cannot decode the music with $decoder"
    head -c $(($(recorded) / 4 * 4)) "$WORK/audio.raw" >"$WORK/edges.raw"
    "$python" "$SOURCE_DIR/tools/mixmeter.py" "$WORK/edges.raw" "$WORK/music.raw" --edges ||
        fail "$1: a mute or a pause cuts the sound with a click"
}

# The paused picture's panel: a plain, nearly white patch left of the word and the panel's dark
# blue border beside it, where the game shows sky and clouds. Looked for in an 800 by 600 view
# whose top-left corner is at (X, Y) of the window.
paused_shown() {
    local x=${1:-0} y=${2:-0}
    screenshot "$WORK/paused.png" 2>/dev/null || return 1
    # A window caught in the middle of being shown again comes out in pieces.
    [ "$(identify -format %wx%h "$WORK/paused.png")" = "$(window_size)" ] || return 1
    convert "$WORK/paused.png" -crop "40x24+$((x + 190))+$((y + 165))" +repage \
        -colorspace Gray -format '%[fx:mean > 0.8 && standard_deviation < 0.04 ? 1 : 0]' info: |
        grep -qx 1 || return 1
    convert "$WORK/paused.png" -crop "3x40+$((x + 164))+$((y + 280))" +repage \
        -format '%[fx:maxima.r < 0.25 && minima.b > 0.55 ? 1 : 0]' info: | grep -qx 1
}

# Prints "paused" or "playing" for a game screen, once a frame says which: the paused picture,
# or two whole frames in a row that differ without it. (A window just resized from a huge size
# may still show an older frame, which alone says neither.)
pause_state() {
    local previous="" end
    end=$((SECONDS + $(deadline_seconds "$E2E_DEADLINE")))
    while [ "$SECONDS" -lt "$end" ]; do
        if paused_shown; then echo paused; return 0; fi
        if [ "$(identify -format %wx%h "$WORK/paused.png" 2>/dev/null)" = "$(window_size)" ]; then
            [ -n "$previous" ] && ! same_pictures "$previous" "$WORK/paused.png" && { echo playing; return 0; }
            cp "$WORK/paused.png" "$WORK/previous.png"
            previous="$WORK/previous.png"
        fi
        sleep 0.05
    done
    fail "the game shows neither the paused picture nor a moving scene"
}

# Whether two screenshots are the same, pixel for pixel.
same_pictures() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]
}
