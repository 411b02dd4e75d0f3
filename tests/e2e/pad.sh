#!/usr/bin/env bash
# A game controller plays the game: plugged in after the start, its Start button moves on from the
# splash and the instructions, A blows, the stick and the d-pad turn, Start pauses and plays on;
# unplugged in the middle of a press and plugged in again, it plays on through to the first hurt.
# The pad is one of SDL's virtual pads, from a test library preloaded into the game.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/desktop.bash"
start_x

PAD=${FUMORA_VIRTUAL_PAD:-$(dirname "$GAME_BINARY")/tests/libvirtual_pad.so}
[ -f "$PAD" ] || fail "no virtual pad library at $PAD"
mkfifo "$WORK/pad"
touch "$WORK/pad.log"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
# A sanitizer build wants its runtime first among the libraries; the preloaded one comes first.
(cd "$SOURCE_DIR" && LD_PRELOAD="$PAD" FUMORA_TEST_PAD="$WORK/pad" FUMORA_TEST_PAD_LOG="$WORK/pad.log" \
    ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" \
    exec "$GAME_BINARY" >"$WORK/stdout" 2>"$WORK/stderr") &
GAME_PID=$!
WINDOW=$(game_window) || fail "no window captioned Fumora"
pointer_to 400 300

log_count() { grep -cxF "$1" "$WORK/pad.log" || true; }
# pad COMMAND...: hands the pad one command and waits until it is done.
pad() {
    local command="$*" before
    before=$(log_count "done $command")
    echo "$command" >"$WORK/pad"
    wait_until "the pad's '$command'" pad_did "$command" "$before"
    echo "pad: $command" >&2
}
pad_did() {
    grep -qxF "failed $1" "$WORK/pad.log" && fail "the pad could not do $1"
    [ "$(log_count "done $1")" -gt "$2" ]
}
# SDL reads a virtual pad's state when it polls, so a button is let go only once the game has
# shown that it saw the press.
opened() { [ "$(log_count opened)" -ge "$1" ]; }

wait_until "controller support started" grep -qx ready "$WORK/pad.log"
wait_line splash.jpg
pad attach
wait_until "the game opening the pad" opened 1
pad button start 1
wait_line instructions.jpg
pad button start 0
echo "saw: Start moved on to the instructions" >&2
pad button start 1
wait_line evilcloud.png
pad button start 0
echo "saw: Start entered the game" >&2
expect_sound "of the game's music"

pad button a 1
wait_line shot.png
echo "saw: A blew (the puff picture loaded)" >&2
pad axis leftx -32767
pad button start 1
wait_until "paused picture after Start" paused_shown
pad button start 0
expect_silence 5 "paused by Start"
echo "saw: Start paused (paused picture, silent output)" >&2
pad button start 1
expect_sound "after Start played on"
echo "saw: Start played on (sound back)" >&2
pad button start 0
wait_until "scene moving after the pause" eval '! paused_shown'

# Unplugged with A and the stick held: nothing stays held, the game goes on, and the pad works
# again once it is back.
pad detach
pad attach
wait_until "the game opening the pad again" opened 2
echo "saw: the pad unplugged mid-press and back, opened again" >&2
pad button a 1
# Turns one way and the other, the stick and the d-pad in turn, each for a second of sound.
turn=0
deadline=$((SECONDS + 240))
until grep -q cloud_die.png "$WORK/stdout"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no hurt within 240 s of play with the pad"
    case $((turn % 3)) in
        0) pad axis leftx -32767; wait_recorded $(($(recorded) + BYTES_PER_SECOND)); pad axis leftx 0 ;;
        1) pad button dpleft 1; wait_recorded $(($(recorded) + BYTES_PER_SECOND)); pad button dpleft 0 ;;
        2) pad button dpright 1; wait_recorded $(($(recorded) + BYTES_PER_SECOND)); pad button dpright 0 ;;
    esac
    turn=$((turn + 1))
done
echo "saw: the first hurt (cloud_die.png) after $turn turns" >&2
pad button a 0
expect_running
xdotool key Escape
expect_exit 0
expect_entry_lines
if grep -q "ERROR\|Couldn't" "$WORK/stdout"; then fail "errors on the console"; fi
echo "pad: ok"
