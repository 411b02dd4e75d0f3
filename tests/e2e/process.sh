#!/usr/bin/env bash
# What a desktop does to the process: SIGTERM, SIGINT and SIGHUP end it at once on the title
# screen and in the game, with the status of that signal; closed standard descriptors and a
# console pipe whose reader has gone are no reason to stop or to hang.
source "$(dirname "$0")/common.bash"
start_x

# A shell runs background jobs with SIGINT ignored, and the game keeps what it inherits (as
# nohup relies on for SIGHUP); a desktop or a terminal hands it over at its default. The
# console may be closed or unread here, so the title screen is told by what the window shows.
# launch file|closed|fifo: the console into $WORK/stdout, closed (all three descriptors), or into
# the pipe $WORK/console.
launch() {
    local start=(env --default-signal=INT,TERM,HUP "$GAME_BINARY")
    case $1 in
    file) (cd "$SOURCE_DIR" && exec "${start[@]}" >"$WORK/stdout" 2>"$WORK/stderr") & ;;
    closed) (cd "$SOURCE_DIR" && exec "${start[@]}" <&- >&- 2>&-) & ;;
    fifo) (cd "$SOURCE_DIR" && exec "${start[@]}" >"$WORK/console" 2>"$WORK/stderr") & ;;
    esac
    GAME_PID=$!
    find_window
    expect_picture img/splash.jpg
}

# Space twice, each once the screen it leaves is shown; entering decodes the music (a sanitizer
# build takes its time), and the game is on once the instructions have left the window.
enter_game() {
    xdotool key space
    expect_picture img/instructions.jpg
    xdotool key space
    await "the game screen drawn over the instructions" 60 left_expected
}

for screen in title game; do
    for signal in TERM:143 INT:130 HUP:129; do
        launch file
        [ $screen = game ] && enter_game
        kill -s "${signal%:*}" "$GAME_PID"
        # At once: nothing may stand in the way (the deadline only allows for a loaded machine).
        wait_for "the end after SIG${signal%:*} on the $screen screen" 10 game_gone ||
            fail "$WAITED_FOR did not happen: the game is still running"
        expect_exit "${signal#*:}"
    done
done
grep -q "evilcloud.png" "$WORK/stdout" || fail "the game screen was never reached"

# All three standard descriptors closed: the console lines go nowhere, the game plays and
# quits as ever, and no file it opens ends up written with them.
launch closed
enter_game
[ "$(readlink "/proc/$GAME_PID/fd/1")" = /dev/null ] ||
    fail "descriptor 1 is $(readlink "/proc/$GAME_PID/fd/1"), not /dev/null"
xdotool key Escape
expect_exit 0

# The reader of the console goes away after three lines (as `fumora | head -3` does); the
# lines of the game's entry then have no reader, and the game plays on: puffs drawn while Space
# is held mean the puff picture's load line went into the broken pipe and play went on.
mkfifo "$WORK/console"
head -n 3 <"$WORK/console" >"$WORK/head" &
launch fifo
enter_game
xdotool keydown space
PUFFS=0
wait_for "puffs below the cloud while Space is held" 30 puffs_shown ||
    fail "$WAITED_FOR did not happen ($PUFFS bright pixels)"
xdotool keyup space
expect_running
xdotool key Escape
expect_exit 0
[ "$(wc -l <"$WORK/head")" = 3 ] ||
    fail "the reader saw $(wc -l <"$WORK/head") lines"
echo "process: ok"
