#!/usr/bin/env bash
# Takes the README's screenshot: the real game under a private Xvfb, played for a few seconds with
# real key presses, saved to docs/screenshot.png. Needs a Release build (tools/run.sh makes one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/fumora}
out=${2:-$root/docs/screenshot.png}
[ -x "$game" ] || { echo "no game binary at $game: run tools/run.sh first" >&2; exit 1; }

work=$(mktemp -d)
source "$root/tools/xvfb.bash"
XVFB_PID=""
trap 'kill_child "$XVFB_PID"; rm -rf "$work"' EXIT
start_xvfb 1024x768x24

(cd "$root" && exec "$game" >"$work/stdout" 2>/dev/null) &
pid=$!
window=$(game_window) || { echo "no window captioned Fumora" >&2; exit 1; }
pointer_to 400 300
sleep 0.3
xdotool key space
sleep 0.3
xdotool key space
for _ in $(seq 200); do grep -q evilcloud.png "$work/stdout" && break; sleep 0.05; done

# Past the cloud's recovery pulse, a few turns and blows so puff chains are on their way.
sleep 6.2
xdotool keydown Left
sleep 0.3
xdotool keyup Left
xdotool keydown space
sleep 0.4
xdotool keydown Right
sleep 0.5
xdotool keyup Right
sleep 0.35
import -window "$window" "$out"
xdotool keyup space
xdotool key Escape
wait "$pid" || true
echo "saved $out"
