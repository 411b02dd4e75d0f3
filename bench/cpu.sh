#!/usr/bin/env bash
# CPU use of the real game, uncapped (the baseline, as designed) and with --fps 60, on the title
# screen and in play: processor seconds (utime + stime of the whole process, the renderer's
# threads included) per second of wall time, i.e. busy cores.
#
#   bench/cpu.sh [GAME_BINARY [SECONDS]]     (default: build/fumora, 10 s per phase)
#
# Starts its own Xvfb (Mesa's software renderer). The two runs alternate, title then play, and
# the whole pair is repeated, so a change in the machine's load hits both alike.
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
        'BEGIN { printf "%.2f", t / hz / (e - s) }'
}

# measure LABEL [OPTIONS...]: prints "LABEL title-cores play-cores".
measure() {
    local label=$1 title play
    shift
    (cd "$root" && exec "$game" "$@" >/dev/null 2>&1) &
    game_pid=$!
    game_window >/dev/null || { echo "no window" >&2; exit 1; }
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
    # Esc, the game's own way out (SDL, started with the game, turns SIGTERM into an event the
    # game never reads).
    xdotool key Escape
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    echo "$label $title $play"
}

echo "# $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $seconds s per phase"
echo "# run           title  play   (busy cores)"
rows=$(for _ in $(seq "$rounds"); do
    measure uncapped
    measure fps60 --fps 60
done)
echo "$rows"
awk '
    { title[$1] += $2; play[$1] += $3; n[$1]++ }
    END {
        printf "mean uncapped: title %.2f, play %.2f cores\n", title["uncapped"] / n["uncapped"], play["uncapped"] / n["uncapped"]
        printf "mean --fps 60: title %.2f, play %.2f cores\n", title["fps60"] / n["fps60"], play["fps60"] / n["fps60"]
        printf "ratio --fps 60 / uncapped: title %.2f, play %.2f\n", title["fps60"] / title["uncapped"], play["fps60"] / play["uncapped"]
    }' <<<"$rows"
echo "# load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
