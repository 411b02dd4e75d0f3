#!/usr/bin/env bash
# A seeded random stream of real X events through every screen: keys with and without
# modifiers (never a quit key), clicks, pointer motion, and window sizes from 1x1 to far larger
# than the screen. Through the splash, the instructions, a game played to its end and the end
# picture, the game must keep running; at the end it must still draw, and Esc must end it with 0.
# FUZZ_SEED=N replays a run (the seed is printed first); FUZZ_SECONDS sets the length of the
# random part before the game is played to its end (60 by default); FUZZ_SAMPLES=FILE appends
# the game's resident memory, descriptors and threads to FILE every 10 s (tools/soak.sh).
source "$(dirname "$0")/common.bash"
start_x

# A crash is told by the game's own error output (a sanitizer's report, a signal): show it too.
fail() {
    echo "FAIL: $*" >&2
    echo "--- game output (last lines):" >&2
    tail -n 5 "$WORK/stdout" >&2
    echo "--- game errors:" >&2
    tail -n 60 "$WORK/stderr" >&2
    echo "--- the last events sent:" >&2
    tail -n 3 "$WORK/events" >&2 2>/dev/null || true
    echo "(seed $SEED)" >&2
    KEEP_WORK=1
    exit 1
}

SEED=${FUZZ_SEED:-$(($(date +%s%N) % 32768))}
SECONDS_OF_FUZZ=${FUZZ_SECONDS:-60}
echo "fuzz: seed $SEED (replay with FUZZ_SEED=$SEED)"
RANDOM=$SEED

# Keys that quit are never sent: Esc, Ctrl+Q and Alt+F4, nor the keys that Ctrl turns into
# the same control codes (Ctrl+[ and Ctrl+{ give Esc's 27, Ctrl+3 too; Ctrl+Q gives 17).
PLAIN_KEYS=(a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9
    space Return Tab BackSpace Delete Insert Home End Prior Next Left Right Up Down
    F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 minus equal bracketleft bracketright semicolon
    apostrophe grave backslash comma period slash KP_Enter KP_Add Menu)
CTRL_KEYS=(a b c d e f g h i j k l m n o p r s t u v w x y z 1 2 4 5 6 7 8 9 space Return
    Left Right Up Down F1 F2 F3 F5 F6 F7 F8 F9 F10 F11 F12 comma period)
MODIFIERS=("" "" "" "" shift+ ctrl+ alt+ super+ ctrl+shift+ shift+alt+ ctrl+alt+)
HELD_KEYS=(space Left Right Up shift)
# Window sizes a window manager or a player might ask for, the tiniest and huge ones included.
# The largest stay within 16384, the largest framebuffer of Mesa's software renderer: a window
# beyond it can crash that renderer's own threads in the moment before the game asks the window
# back to a size it can draw (see docs/robustness.md).
SIZES=("1 1" "1 1000" "2 1" "3 3" "4 3" "5 900" "160 90" "640 480" "1023 767" "1600 1200"
    "4000 3000" "16000 12000" "16384 12288")

pick() {
    local -n list=$1
    echo "${list[RANDOM % ${#list[@]}]}"
}

# One random event, as xdotool arguments. $1 is the screen: buttons that end the end screen
# are left out there.
random_event() {
    local screen=$1 roll=$((RANDOM % 100)) modifier key
    if [ $roll -lt 40 ]; then
        modifier=$(pick MODIFIERS)
        if [[ $modifier == *ctrl* ]]; then key=$(pick CTRL_KEYS); else key=$(pick PLAIN_KEYS); fi
        [[ $modifier == *alt* && $key == F4 ]] && key=F5
        echo "key $modifier$key"
    elif [ $roll -lt 50 ]; then
        key=$(pick HELD_KEYS)
        if [ $((RANDOM % 2)) = 0 ]; then echo "keydown $key"; else echo "keyup $key"; fi
    elif [ $roll -lt 62 ]; then
        local button=$((RANDOM % 5 + 1))
        [ "$screen" = end ] && [ $button = 1 ] && button=3
        echo "click $button"
    elif [ $roll -lt 97 ]; then
        # Mostly over the window, sometimes anywhere on the screen.
        if [ $((RANDOM % 8)) = 0 ]; then
            echo "mousemove $((RANDOM % 1024)) $((RANDOM % 768))"
        else
            echo "mousemove $((RANDOM % 800)) $((RANDOM % 600))"
        fi
    else
        echo "windowsize $WINDOW $(pick SIZES)"
    fi
}

screen_now() {
    if grep -q "win.jpg\|lose.jpg" "$WORK/stdout"; then
        echo end
    elif grep -q "Loaded Sound bg" "$WORK/stdout"; then
        echo game
    else
        echo title
    fi
}

release_everything() {
    xdotool keyup space keyup Left keyup Right keyup Up keyup shift windowsize "$WINDOW" 800 600 \
        mousemove 400 300
}

# Seconds since start, resident memory in kB, open descriptors, threads.
sample_figures() {
    [ -n "${FUZZ_SAMPLES:-}" ] || return 0
    local rss threads fds
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$GAME_PID/status")
    threads=$(awk '/^Threads/ {print $2}' "/proc/$GAME_PID/status")
    fds=$(find "/proc/$GAME_PID/fd" -mindepth 1 | wc -l)
    echo "$SECONDS $rss $fds $threads $(screen_now)" >>"$FUZZ_SAMPLES"
}

# Sends batches of random events for $1 seconds, or until the screen is no longer $2 when given.
fuzz_for() {
    local until=$((SECONDS + $1)) screen batch next_sample=$SECONDS
    while [ $SECONDS -lt $until ]; do
        if [ $SECONDS -ge $next_sample ]; then
            sample_figures
            next_sample=$((SECONDS + 10))
        fi
        screen=$(screen_now)
        [ -n "${2:-}" ] && [ "$screen" != "$2" ] && return 0
        batch=()
        for _ in $(seq 12); do
            # shellcheck disable=SC2207
            batch+=($(random_event "$screen"))
        done
        # A resize stays for one batch, then the window returns, so play goes on.
        if [[ " ${batch[*]} " == *" windowsize "* ]]; then
            batch+=(sleep 0.2 windowsize "$WINDOW" 800 600)
        fi
        echo "${batch[*]}" >>"$WORK/events"
        xdotool "${batch[@]}" 2>/dev/null || true
        expect_running
        sleep 0.05
    done
}

# A whole screenshot of the window at its size, not one flat colour: a frame drawn since the
# last resize.
drawn() {
    screenshot "$WORK/now.png" 2>/dev/null || return 1
    [ "$(identify -format %wx%h "$WORK/now.png")" = "$(window_size)" ] &&
        convert "$WORK/now.png" -colorspace Gray -format '%[fx:standard_deviation > 0.02 ? 1 : 0]' info: |
        grep -qx 1
}

start_game "$SOURCE_DIR"
fuzz_for "$SECONDS_OF_FUZZ"
echo "fuzz: random part over on the $(screen_now) screen" >&2
release_everything
# The random keys may have left a game paused (P): it plays on before the game is played out.
if [ "$(screen_now)" = game ]; then
    source "$(dirname "$0")/desktop.bash"
    wait_until "the window back at 800x600" eval '[ "$(window_size)" = 800x600 ] && drawn'
    if paused_shown; then
        echo "fuzz: the random part left the game paused" >&2
        xdotool key p
        wait_until "play going on after P" eval '! paused_shown'
    fi
fi

# Then play on to the end: Space held drives the cloud into the evil clouds until it loses.
# From the title, Space until the game has begun (a press may come while a screen is still
# being left).
past_title() {
    [ "$(screen_now)" != title ] && return 0
    xdotool key space
    return 1
}
await "the game entered from the title with Space" 60 past_title
# A short turn every few seconds sweeps the cloud across more of the sky than a straight line,
# which after the random part may run clear of the evil clouds for minutes.
next_turn=0
at_end_or_turn() {
    [ "$(screen_now)" = end ] && return 0
    if [ $SECONDS -ge $next_turn ]; then
        xdotool keydown Left sleep 0.15 keyup Left
        next_turn=$((SECONDS + 5))
    fi
    return 1
}
if [ "$(screen_now)" != end ]; then
    # The game keeps the key held while the window is tiny, and a tiny window draws so fast that
    # game time runs at full speed on a busy machine too (a slow frame counts 0.03 s at most).
    # The pointer stays over the window, so the held key is never taken away from it.
    xdotool keydown space mousemove 1 1 windowsize "$WINDOW" 4 3
    next_turn=$((SECONDS + 5))
    await "the game's end (lost, with Space held)" 240 at_end_or_turn
    xdotool windowsize --sync "$WINDOW" 800 600 mousemove --sync 400 300 keyup space
fi
[ "$(screen_now)" = end ] || fail "the game did not reach its end"
fuzz_for 8
release_everything
expect_running

# Still drawing: the end picture, not one flat colour. A frame of a huge window takes the
# software renderer seconds, so the first frames at the normal size may take a while.
drawing() {
    screenshot "$WORK/end.png"
    spread=$(convert "$WORK/end.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }'
}
spread=none
wait_for "the end picture drawn, not one flat colour" 30 drawing ||
    fail "$WAITED_FOR did not happen: the window shows one flat colour (spread $spread, $(window_size))"
[ -n "${FUZZ_SHOT:-}" ] && cp "$WORK/end.png" "$FUZZ_SHOT"

xdotool key Escape
expect_exit 0
echo "fuzz: ok (seed $SEED, $(wc -l <"$WORK/stdout") console lines)"
