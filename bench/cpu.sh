#!/usr/bin/env bash
# CPU use of the real game on the title screen, in play and paused, as the bare command runs it
# (uncapped, redrawing every pass), with --fps 60 (the baseline) and with the menu entry's --vsync --fps
# 240: processor seconds (utime + stime of the whole process, the renderer's threads included)
# per second of wall time, i.e. busy cores.
#
#   bench/cpu.sh [GAME_BINARY [SECONDS]]     (default: build/fumora, 10 s per phase)
#
# Starts its own Xvfb (Mesa's software renderer, which has no swap control: --vsync paces at
# the display's rate there, 60 for Xvfb's screen). The three runs alternate, title then play
# then paused, and the whole round is repeated, so a change in the machine's load hits all alike.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/fumora}")
seconds=${2:-10}
rounds=2
tick=$(getconf CLK_TCK)

source "$root/tools/xvfb.bash"
start_xvfb 1024x768x24
game_pid=""
trap 'kill_child "$game_pid" KILL; kill_child "$XVFB_PID"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# Processor ticks the process has used so far (utime + stime, fields 14 and 15 of stat; the
# command name in field 2 has no blanks here).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# busy_cores PID: cores kept busy over the next $seconds seconds.
busy_cores() {
    local before after start end
    before=$(cpu_ticks "$1"); start=$(date +%s.%N)
    sleep "$seconds"
    after=$(cpu_ticks "$1"); end=$(date +%s.%N)
    awk -v t=$((after - before)) -v hz="$tick" -v s="$start" -v e="$end" \
        'BEGIN { printf "%.3f", t / hz / (e - s) }'
}

# measure LABEL [OPTIONS...]: prints "LABEL title-cores play-cores paused-cores".
measure() {
    local label=$1 title play paused window
    shift
    (cd "$root" && exec "$game" "$@" >/dev/null 2>&1) &
    game_pid=$!
    window=$(game_window) || { echo "no window" >&2; exit 1; }
    xdotool mousemove 0 0
    xdotool mousemove --sync 400 300
    sleep 1
    title=$(busy_cores "$game_pid")
    # Into the game; the player does not steer, so the first wave drifts about the screen.
    xdotool key space
    sleep 0.5
    xdotool key space
    sleep 1
    play=$(busy_cores "$game_pid")
    xdotool key p
    # The paused phase is measured once the picture stands still.
    wait_for "the paused picture standing still" 20 picture_still "$window" ||
        { echo "no pause" >&2; exit 1; }
    paused=$(busy_cores "$game_pid")
    # Esc, the game's own way out (SDL, started with the game, turns SIGTERM into an event the
    # game never reads).
    xdotool key Escape
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    echo "$label $title $play $paused"
}

echo "# $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $seconds s per phase"
echo "# run           title  play   paused (busy cores)"
rows=$(for _ in $(seq "$rounds"); do
    measure uncapped
    measure fps60 --fps 60
    measure vsync --vsync --fps 240
done)
echo "$rows"
awk '
    { title[$1] += $2; play[$1] += $3; paused[$1] += $4; n[$1]++ }
    END {
        for (run in n) { title[run] /= n[run]; play[run] /= n[run]; paused[run] /= n[run] }
        printf "mean uncapped:             title %.3f, play %.3f, paused %.3f cores\n", title["uncapped"], play["uncapped"], paused["uncapped"]
        printf "mean --fps 60:             title %.3f, play %.3f, paused %.3f cores\n", title["fps60"], play["fps60"], paused["fps60"]
        printf "mean --vsync --fps 240:    title %.3f, play %.3f, paused %.3f cores\n", title["vsync"], play["vsync"], paused["vsync"]
        printf "ratio --fps 60 / uncapped: title %.3f, play %.3f\n", title["fps60"] / title["uncapped"], play["fps60"] / play["uncapped"]
        printf "ratio --vsync / --fps 60:  title %.3f (goal < 0.1), play %.3f, paused %.3f (goal < 0.1)\n", title["vsync"] / title["fps60"], play["vsync"] / play["fps60"], paused["vsync"] / play["fps60"]
        printf "paused, bare command:      %.3f cores (goal < 0.03)\n", paused["uncapped"]
    }' <<<"$rows"
echo "# load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
