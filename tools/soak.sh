#!/usr/bin/env bash
# Long robustness runs, too long for the test command: the random event stream of
# tests/e2e/fuzz.sh for many minutes, and a memory soak with Space and the arrows held, each
# printing the game's resident memory, open descriptors and threads over the run.
# Usage: tools/soak.sh [fuzz|memory|both] [MINUTES] [BUILD]   (both, 10, build-asan)
# Builds nothing: run tools/test.sh (or cmake --build BUILD) first. docs/robustness.md keeps
# the figures of past runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-both}
minutes=${2:-10}
build=${3:-build-asan}
game="$root/$build/fumora"
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work=$(mktemp -d)
xvfb=""
game_pid=""
finish() {
    [ -z "$game_pid" ] || kill_child "$game_pid"
    [ -z "$xvfb" ] || kill_child "$xvfb"
    rm -rf "$work"
}
trap finish EXIT

# First, last and largest figures of a samples file (seconds rss fds threads ...).
summarise() {
    awk -v what="$1" '
        NR == 1 { r0 = $2; f0 = $3; t0 = $4 }
        { if ($2 > rmax) rmax = $2; if ($3 > fmax) fmax = $3; if ($4 > tmax) tmax = $4
          r = $2; f = $3; t = $4; s = $1 }
        END { printf "%s: %d samples over %d s\n", what, NR, s
              printf "  resident memory MB: first %.1f, last %.1f, largest %.1f\n", r0/1024, r/1024, rmax/1024
              printf "  descriptors: first %d, last %d, largest %d\n", f0, f, fmax
              printf "  threads: first %d, last %d, largest %d\n", t0, t, tmax }' "$2"
    echo "  resident memory over the run (s:MB): $(awk '{ printf "%d:%.0f ", $1, $2 / 1024 }' "$2")"
}

run_fuzz() {
    echo "== random events for $minutes minutes ($build)"
    FUZZ_SECONDS=$((minutes * 60)) FUZZ_SAMPLES="$work/fuzz.samples" \
        bash "$root/tests/e2e/fuzz.sh" "$game" "$root"
    summarise "random events" "$work/fuzz.samples"
}

# One game entered, then Space held with Left and Right held in turn, sampled every 10 s; the
# game ends early with the cloud driven into the evil clouds, and the soak goes on over the
# end picture with the music playing.
run_memory() {
    echo "== memory soak for $minutes minutes ($build)"
    source "$root/tools/xvfb.bash"
    start_xvfb 1024x768x24
    xvfb=$XVFB_PID
    (cd "$root" && exec "$game" >"$work/stdout" 2>"$work/stderr") &
    game_pid=$!
    game_window >/dev/null || { echo "no window" >&2; exit 1; }
    xdotool mousemove 400 300 sleep 0.5 key space sleep 0.5 key space
    xdotool keydown space
    local end=$((SECONDS + minutes * 60)) arrow=Left
    while [ $SECONDS -lt $end ]; do
        kill -0 "$game_pid" 2>/dev/null || { echo "the game ended" >&2; tail "$work/stderr" >&2; exit 1; }
        echo "$SECONDS $(awk '/^VmRSS/ {print $2}' "/proc/$game_pid/status") \
$(find "/proc/$game_pid/fd" -mindepth 1 | wc -l) $(awk '/^Threads/ {print $2}' "/proc/$game_pid/status")" \
            >>"$work/memory.samples"
        xdotool keydown $arrow sleep 2 keyup $arrow
        [ $arrow = Left ] && arrow=Right || arrow=Left
        sleep 8
    done
    xdotool keyup space key Escape
    wait "$game_pid" || { echo "Esc ended the game with status $?" >&2; exit 1; }
    game_pid=""
    summarise "memory soak" "$work/memory.samples"
    echo "  screens: $(grep -c 'lose.jpg\|win.jpg' "$work/stdout") end picture(s) reached"
}

case $mode in
fuzz) run_fuzz ;;
memory) run_memory ;;
both) run_fuzz && run_memory ;;
*) echo "usage: $0 [fuzz|memory|both] [MINUTES] [BUILD]" >&2; exit 2 ;;
esac
