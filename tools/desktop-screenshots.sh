#!/usr/bin/env bash
# Takes the pictures of the game on a desktop for docs/: the view letterboxed in a window maximised
# by openbox and fullscreen on a 16:10 screen, both in play, and the paused screen. Runs the real
# game (a Release build, as tools/run.sh makes) under a private Xvfb.
#
#   tools/desktop-screenshots.sh [GAME_BINARY [OUTPUT_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/fumora}
out=${2:-$root/docs}
[ -x "$game" ] || { echo "no game binary at $game: run tools/run.sh first" >&2; exit 1; }

work=$(mktemp -d)
source "$root/tools/xvfb.bash"
XVFB_PID="" WM_PID="" GAME_PID=""
trap 'for p in $GAME_PID $WM_PID $XVFB_PID; do kill_child "$p"; done; rm -rf "$work"' EXIT
start_xvfb 1280x800x24
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# until WHAT COMMAND...: waits up to a minute for COMMAND to succeed.
until_true() {
    local what=$1; shift
    for _ in $(seq 1200); do "$@" && return 0; sleep 0.05; done
    echo "desktop-screenshots: no $what" >&2
    exit 1
}
until_true "answer from Xvfb" eval 'xdotool getdisplaygeometry >/dev/null 2>&1'
openbox --sm-disable >/dev/null 2>&1 &
WM_PID=$!
until_true "window manager" eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'

(cd "$root" && exec "$game" >"$work/stdout" 2>/dev/null) &
GAME_PID=$!
until_true "game window" eval 'window=$(xdotool search --name "^Fumora\$" 2>/dev/null | head -1) && [ -n "$window" ]'
until_true "window shown" eval 'xwininfo -id "$window" | grep -q IsViewable'
xdotool windowactivate --sync "$window" 2>/dev/null || true
line() { grep -q "$1" "$work/stdout"; }
until_true splash eval 'line splash.jpg'
xdotool key space
until_true instructions eval 'line instructions.jpg'
xdotool key Return
until_true "first wave" eval 'line evilcloud.png'

# Maximised: a double click on the title bar.
eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4} /^  Width:/ {print "w=" $2}')"
xdotool mousemove --sync $((x + w / 2)) $((y - 8)) click --repeat 2 --delay 80 1
until_true "maximised window" eval 'xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_HORZ'
xdotool mousemove 640 400
# Past the cloud's recovery pulse, blowing and turning, so puff chains are on their way.
until_true "the cloud's recovery" eval 'xdotool keydown space; line shot.png'
for _ in $(seq 40); do xdotool keydown Left; xdotool keyup Left; done
xdotool key p
until_true "the pause" picture_still "$window"
xdotool key p
xdotool keydown Right
xdotool keyup Right
import -window root "$out/letterbox-maximised.png"
echo "saved $out/letterbox-maximised.png"

xdotool key F11
until_true fullscreen eval 'xprop -id "$window" _NET_WM_STATE | grep -q FULLSCREEN'
until_true "the screen's size" eval 'xwininfo -id "$window" | grep -q "Width: 1280" && xwininfo -id "$window" | grep -q "Height: 800"'
xdotool keydown Left
xdotool keyup Left
import -window root "$out/fullscreen.png"
echo "saved $out/fullscreen.png"

xdotool key F11
until_true "back from fullscreen" eval '! xprop -id "$window" _NET_WM_STATE | grep -q FULLSCREEN'
eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4} /^  Width:/ {print "w=" $2}')"
xdotool mousemove --sync $((x + w / 2)) $((y - 8)) click --repeat 2 --delay 80 1
until_true "the 4:3 window back" eval 'xwininfo -id "$window" | grep -q "Width: 800"'
xdotool key p
xdotool keyup space
until_true "the pause" picture_still "$window"
import -window "$window" "$out/paused.png"
echo "saved $out/paused.png"
xdotool key Escape
wait "$GAME_PID" || true
GAME_PID=""
