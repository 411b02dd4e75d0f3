#!/usr/bin/env bash
# The pause, as a player meets it under a window manager: P and the Pause key pause and play on
# during a game, and so does iconifying the window; while paused the scene stands still under the
# paused picture, the sound output is silent (faded out and back in, without a click, though the
# blows sound), a held key stays held, and Esc, Ctrl+Q and Alt+F4 still quit. The title pictures
# do not pause.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/desktop.bash"
start_x
start_wm

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
start_game_wm "$SOURCE_DIR"

# On the splash, P and iconifying change nothing: Space still moves on to the instructions.
wait_line splash.jpg
xdotool key p
xdotool windowminimize --sync "$WINDOW"
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
wait_until "focus back on the window" eval '[ "$(xdotool getwindowfocus)" = "$WINDOW" ]'
expect_picture img/splash.jpg
grep -q "paused.png" "$WORK/stdout" && fail "the title screen paused"
enter_game
# The paused picture is read with the game's first pictures, right after the first wave's, and
# not in the middle of play at the first pause.
wait_line paused.png
[ "$(sed -n 12p "$WORK/stdout")" = "Loaded texture ./img/paused.png" ] ||
    fail "the paused picture was not read right after the first wave: $(sed -n 12p "$WORK/stdout")"
expect_sound "of the game's music"

# Space held across the pauses: the blows stop with the rules and go on after them.
xdotool keydown space
wait_line shot.png

# P held past the keyboard's repeat delay pauses once.
xdotool keydown p
wait_until "paused picture after P" paused_shown
cp "$WORK/paused.png" "$WORK/paused-1.png"
[ -n "${E2E_SHOTS:-}" ] && cp "$WORK/paused.png" "$E2E_SHOTS/paused.png"
expect_silence 10 "paused by P, P held"
xdotool keyup p
expect_silence 5 "paused by P"
screenshot "$WORK/paused-2.png"
same_pictures "$WORK/paused-1.png" "$WORK/paused-2.png" || fail "the scene moved while paused"

xdotool key p
expect_sound "after P played on"
wait_until "scene moving after the pause" eval '! paused_shown'

# Iconified, the game pauses; shown again it stays paused until the player plays on.
xdotool windowminimize --sync "$WINDOW"
wait_until "iconic window" eval 'xprop -id "$WINDOW" WM_STATE | grep -q "Iconic"'
expect_silence 10 "iconified"
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
wait_until "focus back on the window" eval '[ "$(xdotool getwindowfocus)" = "$WINDOW" ]'
wait_until "paused picture after iconifying" paused_shown
cp "$WORK/paused.png" "$WORK/paused-3.png"
expect_silence 5 "shown again, still paused"
screenshot "$WORK/paused-4.png"
same_pictures "$WORK/paused-3.png" "$WORK/paused-4.png" || fail "the scene moved while paused"

xdotool key Pause
expect_sound "after the Pause key played on"
xdotool keyup space
xdotool key Pause
wait_until "paused picture after the Pause key" paused_shown
expect_silence 5 "paused by the Pause key"
expect_soft_edges "P, iconifying and the Pause key"
expect_running
# Quitting while paused.
xdotool key Escape
expect_exit 0
expect_entry_lines
if grep -q "ERROR\|Couldn't" "$WORK/stdout"; then fail "errors on the console"; fi

# With the menu entry's command line.
for quit in ctrl+q alt+F4; do
    start_game_wm "$SOURCE_DIR" --vsync --fps 240
    enter_game
    xdotool key p
    wait_until "paused picture" paused_shown
    xdotool key "$quit"
    expect_exit 0
done
echo "pause: ok"
