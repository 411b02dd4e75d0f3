#!/usr/bin/env bash
# What a player hears: the real game on SDL's disk driver, Space held and the arrows in turn
# through a wave's blows, hits and hurts, where the effects pile up on each other and on the
# music. The recorded output must never reach full scale, the effects must sit 3 to 6 LU over
# the music, over the whole run and against every section of the tune, and in the 1, 2 and 4 kHz
# octaves at most 6 dB over it (tools/mixmeter.py measures all of these).
#
# MIX_RUN=SECONDS records that long instead (from the game's start); MIX_RUN=game plays on to the
# end picture. MIX_KEEP=DIR keeps the recording, the decoded music and the loudness series there.
source "$(dirname "$0")/common.bash"
start_x

RATE=44100
BYTES_PER_SECOND=$((RATE * 4)) # 16-bit stereo
RUN=${MIX_RUN:-wave}
# Debian's own Python, which has python3-numpy, ahead of any other on the PATH.
PYTHON=${PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}
# The music as the mixer plays it, one loop, to subtract from the recording (the test command
# builds the decoder next to the tests and names it).
DECODE_SOUND=${FUMORA_DECODE_SOUND:-$(dirname "$GAME_BINARY")/tests/decode_sound}
"$DECODE_SOUND" "$SOURCE_DIR/sounds/happydays.mp3" "$WORK/music.raw" ||
    fail "cannot decode the music with $DECODE_SOUND"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
start_game "$SOURCE_DIR"
xdotool key space
await_line instructions.jpg
xdotool key Return
await_line evilcloud.png

recorded() { stat -c %s "$WORK/audio.raw" 2>/dev/null || echo 0; }
# The disk driver writes in real time, so its file is the clock of the run: each arrow is held
# for a second of written sound, then the other one.
hold_for() {
    local until=$(($(recorded) + $2 * BYTES_PER_SECOND / 10))
    xdotool keydown "$1"
    while [ "$(recorded)" -lt $until ]; do expect_running; sleep 0.05; done
    xdotool keyup "$1"
}
done_yet() {
    case $RUN in
        game) grep -q "win.jpg\|lose.jpg" "$WORK/stdout" ;;
        wave) grep -q "cloud_die.png" "$WORK/stdout" && [ "$(recorded)" -ge $((20 * BYTES_PER_SECOND)) ] ;;
        *) [ "$(recorded)" -ge $((RUN * BYTES_PER_SECOND)) ] ;;
    esac
}
# A lost game takes minutes of play; in the wave run the first hurt comes within a minute, or a
# few where a loaded machine draws so few frames that the game runs slow.
limit=$((${MIX_LIMIT:-$([ "$RUN" = game ] && echo 900 || echo 300)} * BYTES_PER_SECOND))
xdotool keydown space
turn=0
until done_yet; do
    [ "$(recorded)" -lt $limit ] || fail "$RUN run: the end did not come within $((limit / BYTES_PER_SECOND)) s of play"
    # Mostly one way, so the cloud sweeps across the sky into the storm clouds.
    if [ $((turn % 3)) = 2 ]; then hold_for Right 10; else hold_for Left 10; fi
    turn=$((turn + 1))
done
xdotool keyup space
length=$(recorded)
xdotool key Escape
expect_exit 0
if grep -q "ERROR\|Couldn't" "$WORK/stdout"; then fail "errors on the console"; fi

# What was written while playing; the end picture's seconds are left out of a whole game.
head -c $((length / 4 * 4)) "$WORK/audio.raw" >"$WORK/played.raw"
args=("$WORK/played.raw" "$WORK/music.raw" --check)
[ -n "${MIX_KEEP:-}" ] && args+=(--series "$WORK/series.txt")
status=0
"$PYTHON" "$SOURCE_DIR/tools/mixmeter.py" "${args[@]}" || status=$?
if [ -n "${MIX_KEEP:-}" ]; then
    mkdir -p "$MIX_KEEP"
    cp "$WORK"/{played.raw,music.raw,series.txt,stdout} "$MIX_KEEP/"
fi
[ $status = 0 ] || fail "the mix"
echo "mix: ok"
