#!/usr/bin/env bash
# The keyboard as a player meets it under a window manager: a Space held on the splash moves on
# to the instructions and no further, Ctrl+M, Ctrl+P and Alt+M on the splash neither move on nor
# mute, and keys held when the window loses the focus (another window clicked, or the window
# iconified) are let go: no blow after they are released elsewhere.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/desktop.bash"
start_x
start_wm

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"

# The key events the X server sends the window, as a second client of it hears them.
watch_keys() {
    xev -id "$WINDOW" -event keyboard >"$WORK/xev.log" 2>/dev/null &
    XEV_PID=$!
    wait_until "key watcher on the window" eval 'xprop -id "$WINDOW" WM_NAME >/dev/null'
}
presses() { grep -c "^KeyPress event" "$WORK/xev.log" || true; }

start_game_wm "$SOURCE_DIR"
wait_line splash.jpg
watch_keys

# Chords the game does not take: the splash stays and the game will not start muted.
xdotool key ctrl+m ctrl+p alt+m ctrl+Return
expect_answering
has_line instructions.jpg && fail "a chord with Ctrl or Alt moved the splash on"

# Space held well past the keyboard's repeat delay: the server sends its repeats (counted from
# the second client), the game takes them all, and stays on the instructions.
xdotool keydown space
wait_line instructions.jpg
held_from=$(presses)
wait_until "50 repeats of the held Space" eval '[ $(($(presses) - held_from)) -ge 50 ]'
expect_answering
expect_picture img/instructions.jpg
has_line evilcloud.png && fail "the held Space's repeats started the game"
xdotool keyup space
# freeglut tells a repeat from a release by the keys held when it reads the release: the game
# must have read it before Space goes down again, or a loaded machine would merge the two.
expect_answering
xdotool key space
wait_line evilcloud.png
expect_sound "of the music: the chords on the splash did not mute"
kill "$XEV_PID" 2>/dev/null || true
xdotool key Escape
expect_exit 0

# The effects without the music, so a blow can be heard: a silent recording is one without any.
mkdir -p "$WORK/effects/sounds"
ln -s "$SOURCE_DIR/img" "$WORK/effects/img"
for sound in blow2 hurt good levelstart; do
    ln -s "$SOURCE_DIR/sounds/$sound.wav" "$WORK/effects/sounds/"
done

# Waits for a tenth of a second of exact silence, for at most TENTHS/10 s of sound written from
# now on: the last blow's sound and the wave's tune die away well within that.
wait_silent() {
    local limit=$(($(recorded) + $1 * BYTES_PER_SECOND / 10)) from
    while :; do
        from=$(($(recorded) / 4 * 4))
        wait_recorded $((from + SLACK))
        [ "$(peak_in "$from" "$SLACK")" -eq 0 ] && return 0
        [ "$(recorded)" -lt "$limit" ] || fail "no silence within $(($1 / 10)) s of sound $2"
    done
}

# Another window takes the focus while Space is held; Space goes up there. The first blow is
# heard, then nothing: the puffs already out hit nothing this soon in the first wave, and the
# cloud is still recovering, so only a blow could sound.
xmessage -name other "another program" &
OTHER_PID=$!
wait_until "the other window" eval 'OTHER=$(xdotool search --name "^other\$" 2>/dev/null | head -1) && [ -n "$OTHER" ]'
rm -f "$WORK/audio.raw"
start_game_wm "$WORK/effects"
enter_game
xdotool keydown space
wait_line shot.png
xdotool windowactivate --sync "$OTHER" 2>/dev/null || true
wait_until "focus on the other window" eval '[ "$(xdotool getwindowfocus)" = "$OTHER" ]'
xdotool keyup space
wait_silent 20 "after Space was let go in the other window"
expect_silence 20 "blows after Space was let go in the other window"
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
wait_until "focus back on the window" eval '[ "$(xdotool getwindowfocus)" = "$WINDOW" ]'
expect_silence 20 "blows after coming back to the window"
expect_running
xdotool key Escape
expect_exit 0
kill "$OTHER_PID" 2>/dev/null || true

# Iconified with Space held, Space let go, shown again and played on: no blow.
rm -f "$WORK/audio.raw"
start_game_wm "$WORK/effects"
enter_game
xdotool keydown space
wait_line shot.png
xdotool windowminimize --sync "$WINDOW"
wait_until "iconic window" eval 'xprop -id "$WINDOW" WM_STATE | grep -q "Iconic"'
xdotool keyup space
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
wait_until "focus back on the window" eval '[ "$(xdotool getwindowfocus)" = "$WINDOW" ]'
wait_until "paused picture after iconifying" paused_shown
xdotool key p
wait_until "the game playing on" eval '! paused_shown'
wait_silent 20 "after playing on"
expect_silence 20 "blows after Space was let go while iconified"
expect_running
xdotool key Escape
expect_exit 0
echo "keys: ok"
