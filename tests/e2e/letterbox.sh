#!/usr/bin/env bash
# A window of another shape than 4:3: maximised by the window manager (a double click on the
# title bar, as a player does it) and fullscreen on a 16:10 screen, the view fills the largest
# centred 4:3 rectangle and the rest is dark; F11 and Alt+Enter go fullscreen and back to the
# window as it was; without a window manager to grant it, F11 changes nothing and breaks nothing.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/desktop.bash"
start_x_sized 1280x800x24
start_wm
start_game_wm "$SOURCE_DIR"
wait_line splash.jpg

client_size() {
    xwininfo -id "$WINDOW" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w "x" h}'
}

# Whether the window shows PICTURE (a square full-view picture, as in expect_picture) in the
# largest centred 4:3 rectangle, with dark bands beside or above and below it.
letterboxed() {
    local size w h width height left top
    size=$(client_size)
    w=${size%x*} h=${size#*x}
    if [ $((w * 3)) -gt $((h * 4)) ]; then width=$((h * 4 / 3)) height=$h
    else width=$w height=$((w * 3 / 4)); fi
    left=$(((w - width) / 2))
    top=$((h - height - (h - height) / 2))
    [ "$left" -ge 8 ] || [ "$top" -ge 8 ] || return 1
    screenshot "$WORK/window.png" 2>/dev/null || return 1
    # The bands: the first and last columns, or rows, of the window, all dark.
    local band
    if [ "$left" -ge 8 ]; then band="$((left - 2))x$h+0+0 $((left - 2))x$h+$((w - left + 2))+0"
    else band="${w}x$((top - 2))+0+0 ${w}x$((top - 2))+0+$((h - top + 2))"; fi
    for crop in $band; do
        [ "$(convert "$WORK/window.png" -crop "$crop" +repage -format '%[fx:maxima.r < 0.1 && maxima.g < 0.1 && maxima.b < 0.1 ? 1 : 0]' info:)" = 1 ] ||
            return 1
    done
    convert "$SOURCE_DIR/$1" -gravity center -crop 100%x75%+0+0 +repage \
        -resize "${width}x${height}!" "$WORK/expected.png"
    convert "$WORK/window.png" -crop "${width}x${height}+$left+$top" +repage "$WORK/view.png"
    local distance
    distance=$(rmse "$WORK/view.png" "$WORK/expected.png")
    awk -v d="$distance" -v m="$MATCH" 'BEGIN { exit !(d < m) }' || return 1
    echo "$1 letterboxed in $size: ${width}x$height at $left,$top, distance $distance" >&2
}

# Maximised: the window manager gives the window the screen's shape less its title bar, and
# does not let the game make it 4:3.
eval "$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4} /^  Width:/ {print "w=" $2}')"
xdotool mousemove --sync $((x + w / 2)) $((y - 8)) click --repeat 2 --delay 80 1
wait_until "maximised window" eval 'wm_state | grep -q _NET_WM_STATE_MAXIMIZED_HORZ'
wait_until "splash letterboxed in the maximised window" letterboxed img/splash.jpg
maximised=$(client_size)
[ -n "${E2E_SHOTS:-}" ] && cp "$WORK/window.png" "$E2E_SHOTS/letterbox-maximised.png"
pointer_to 640 400

# A click in the view moves on, as in a 4:3 window.
xdotool click 1
wait_line instructions.jpg
wait_until "instructions letterboxed" letterboxed img/instructions.jpg

for key in F11 alt+Return; do
    xdotool key "$key"
    wait_until "fullscreen after $key" eval 'wm_state | grep -q _NET_WM_STATE_FULLSCREEN'
    wait_until "a window the size of the screen after $key" eval '[ "$(client_size)" = 1280x800 ]'
    wait_until "instructions letterboxed fullscreen" letterboxed img/instructions.jpg
    [ -n "${E2E_SHOTS:-}" ] && cp "$WORK/window.png" "$E2E_SHOTS/letterbox-fullscreen.png"
    xdotool key "$key"
    wait_until "the window back from fullscreen after $key" eval '! wm_state | grep -q _NET_WM_STATE_FULLSCREEN'
    wait_until "the maximised size back after $key" eval '[ "$(client_size)" = "$maximised" ]'
    wait_until "instructions letterboxed again" letterboxed img/instructions.jpg
done

# Unmaximised, the game has its 4:3 window again and fills it.
eval "$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4} /^  Width:/ {print "w=" $2}')"
xdotool mousemove --sync $((x + w / 2)) $((y - 8)) click --repeat 2 --delay 80 1
wait_until "the window back at 800x600" eval '[ "$(client_size)" = 800x600 ]'
pointer_to $((x + 400)) $((y + 300))
expect_picture img/instructions.jpg
xdotool key Return
wait_line evilcloud.png
xdotool key Escape
expect_exit 0

# No window manager: GLUT resizes the window to the screen by itself, and back.
# (The window manager that went leaves its announcement behind, naming a window that is gone,
# which GLUT's start-up cannot take; the announcement goes too.)
stop_wm
xprop -root -remove _NET_SUPPORTING_WM_CHECK
start_game "$SOURCE_DIR"
wait_line splash.jpg
xdotool key F11
wait_until "a window the size of the screen without a window manager" eval '[ "$(window_size)" = 1280x800 ]'
wait_until "splash letterboxed without a window manager" letterboxed img/splash.jpg
xdotool key F11
wait_until "the window back at 800x600 without a window manager" eval '[ "$(window_size)" = 800x600 ]'
xdotool windowmove "$WINDOW" 0 0
expect_picture img/splash.jpg
xdotool key Escape
expect_exit 0
echo "letterbox: ok"
