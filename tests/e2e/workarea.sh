#!/usr/bin/env bash
# A window widened past the desktop under openbox, on a 1920x1080 and a 1024x768 screen: dragged
# wider by its frame's corner, and maximised horizontally (a right click on the maximise
# button), the window stays inside the work area, as tall as it can be, and shows the whole
# view; a drag that leaves room gets exactly the 4:3 size of its width, as before.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/desktop.bash"

# The client area and the frame around it, as "x y w h left right top bottom".
geometry() {
    local extents
    extents=$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    xwininfo -id "$WINDOW" | awk -v e="$extents" '
        /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /^  Width:/ {w = $2} /^  Height:/ {h = $2}
        END {print x, y, w, h, e}'
}

# The work area of the current desktop, as "x y w h".
work_area() {
    xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}'
}

# Whether the frame is inside the work area and the client area as tall as the work area lets
# a frame be, less SLACK pixels.
inside_and_tall() {
    local x y w h left right top bottom ax ay aw ah
    read -r x y w h left right top bottom < <(geometry) || return 1
    read -r ax ay aw ah < <(work_area) || return 1
    [ $((x - left)) -ge "$ax" ] && [ $((y - top)) -ge "$ay" ] &&
        [ $((x + w + right)) -le $((ax + aw)) ] && [ $((y + h + bottom)) -le $((ay + ah)) ] &&
        [ $((h + top + bottom)) -ge $((ah - 2)) ]
}

# Whether the window shows the splash, whole, in the largest centred 4:3 rectangle of it.
view_whole() {
    local size w h width height
    size=$(window_size)
    w=${size%x*} h=${size#*x}
    if [ $((w * 3)) -gt $((h * 4)) ]; then width=$((h * 4 / 3)) height=$h
    else width=$w height=$((w * 3 / 4)); fi
    screenshot "$WORK/window.png" 2>/dev/null || return 1
    [ "$(identify -format %wx%h "$WORK/window.png")" = "$size" ] || return 1
    convert "$SOURCE_DIR/img/splash.jpg" -gravity center -crop 100%x75%+0+0 +repage \
        -resize "${width}x${height}!" "$WORK/expected.png"
    convert "$WORK/window.png" -crop "${width}x${height}+$(((w - width) / 2))+$(((h - height) / 2))" \
        +repage "$WORK/view.png"
    DISTANCE=$(rmse "$WORK/view.png" "$WORK/expected.png")
    awk -v d="$DISTANCE" -v m="$MATCH" 'BEGIN { exit !(d < m) }'
}

# Drags the frame's bottom-right corner from where it is to the screen column X, in steps.
drag_corner_to() {
    local x y w h left right top bottom
    read -r x y w h left right top bottom < <(geometry)
    local from=$((x + w + right - 2)) at=$((y + h + bottom - 2))
    xdotool mousemove --sync "$from" "$at" mousedown 1
    for step in 1 2 3 4; do
        xdotool mousemove --sync $((from + ($1 - from) * step / 4)) "$at"
    done
    xdotool mouseup 1
}

# The maximise button sits second from the right on the title bar; a right click maximises
# across only.
maximise_across() {
    local x y w h left right top bottom
    read -r x y w h left right top bottom < <(geometry)
    xdotool mousemove --sync $((x + w + right - 27)) $((y - top / 2)) click 3
    wait_until "maximised across" eval 'wm_state | grep -q _NET_WM_STATE_MAXIMIZED_HORZ'
    wm_state | grep -q _NET_WM_STATE_MAXIMIZED_VERT && fail "maximised both ways, not across only"
    return 0
}

# The game on a screen of SIZE with openbox, on the splash, with the frame at the top left.
start_on() {
    start_x_sized "$1"
    start_wm
    start_game_wm "$SOURCE_DIR"
    wait_line splash.jpg
    xdotool windowmove --sync "$WINDOW" 0 0
    expect_answering
}

finish() {
    [ -n "${E2E_SHOTS:-}" ] && cp "$WORK/window.png" "$E2E_SHOTS/workarea-$1.png"
    xdotool key Escape
    expect_exit 0
    stop_wm
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
}

# Each screen with the column its drag goes to: far enough that the width's 4:3 size is taller
# than the screen.
for case in "1920x1080 1800" "1024x768 1022"; do
    read -r screen column <<<"$case"

    start_on "${screen}x24"
    # The window manager is told the shape, so the drag itself keeps it.
    xprop -id "$WINDOW" WM_NORMAL_HINTS | grep -q "minimum aspect ratio: 4/3" ||
        fail "the window manager was not told to keep 4:3"
    drag_corner_to "$column"
    wait_until "a window inside the work area after a drag to $column on $screen" inside_and_tall
    wait_until "the whole view after the drag on $screen" view_whole
    echo "dragged on $screen: $(window_size), distance $DISTANCE" >&2
    finish "drag-$screen"

    start_on "${screen}x24"
    maximise_across
    wait_until "a window inside the work area maximised across on $screen" inside_and_tall
    wait_until "the whole view maximised across on $screen" view_whole
    echo "maximised across on $screen: $(window_size), distance $DISTANCE" >&2
    finish "across-$screen"
done

# Room to spare: a drag to 1000 wide gets 1000 by 750, the width's own 4:3 size.
start_on 1920x1080x24
drag_corner_to 1000
wait_until "the window at 1000x750 after a drag to 1000 wide" eval '[ "$(window_size)" = 1000x750 ]'
wait_until "the whole view at 1000x750" view_whole
finish "drag-1000"
echo "workarea: ok"
