#!/usr/bin/env bash
# What a desktop does to the process: SIGTERM, SIGINT and SIGHUP end it at once on the title
# screen and in the game, with the status of that signal; closed standard descriptors and a
# console pipe whose reader has gone are no reason to stop or to hang.
source "$(dirname "$0")/common.bash"
start_x

# A shell runs background jobs with SIGINT ignored, and the game keeps what it inherits (as
# nohup relies on for SIGHUP); a desktop or a terminal hands it over at its default.
launch() {
    (cd "$SOURCE_DIR" && exec env --default-signal=INT,TERM,HUP "$GAME_BINARY" "$@") &
    GAME_PID=$!
    WINDOW=$(game_window) || fail "no window captioned Fumora"
    sleep 0.3
}

enter_game() {
    xdotool key space sleep 0.4 key space
    # Entering decodes the music; a sanitizer build takes its time.
    sleep 2
    expect_running
}

xdotool mousemove 400 300
for screen in title game; do
    for signal in TERM:143 INT:130 HUP:129; do
        launch >"$WORK/stdout" 2>"$WORK/stderr"
        [ $screen = game ] && enter_game
        kill -s "${signal%:*}" "$GAME_PID"
        # Within a second or two: nothing may stand in the way.
        for _ in $(seq 40); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.05; done
        kill -0 "$GAME_PID" 2>/dev/null && fail "SIG${signal%:*} on the $screen screen left the game running"
        expect_exit "${signal#*:}"
    done
done
grep -q "evilcloud.png" "$WORK/stdout" || fail "the game screen was never reached"

# All three standard descriptors closed: the console lines go nowhere, the game plays and
# quits as ever, and no file it opens ends up written with them.
launch <&- >&- 2>&-
enter_game
[ "$(readlink "/proc/$GAME_PID/fd/1")" = /dev/null ] ||
    fail "descriptor 1 is $(readlink "/proc/$GAME_PID/fd/1"), not /dev/null"
xdotool key Escape
expect_exit 0

# The reader of the console goes away after three lines (as `fumora | head -3` does); the
# lines of the game's entry then have no reader, and the game plays on.
mkfifo "$WORK/console"
head -n 3 <"$WORK/console" >"$WORK/head" &
launch >"$WORK/console" 2>"$WORK/stderr"
enter_game
xdotool key space sleep 1
expect_running
xdotool key Escape
expect_exit 0
[ "$(wc -l <"$WORK/head")" = 3 ] ||
    fail "the reader saw $(wc -l <"$WORK/head") lines"
echo "process: ok"
