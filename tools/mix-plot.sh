#!/usr/bin/env bash
# Plays a whole game on SDL's disk driver (tests/e2e/mix.sh with MIX_RUN=game: Space held, the
# arrows in turn, until the end picture), prints tools/mixmeter.py's figures of what was heard
# and draws its loudness over time, music alone, effects alone and the mix, into
# docs/mix-loudness.png.
#
#   tools/mix-plot.sh [BUILD_DIR]     (default build/, made by tools/test.sh or tools/run.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/tools/install-deps.sh" run test bench
cmake --build "$build" --target fumora decode_sound -j 4 >/dev/null
keep=$(mktemp -d)
trap 'rm -rf "$keep"' EXIT
FUMORA_DECODE_SOUND="$build/tests/decode_sound" MIX_RUN=game MIX_KEEP="$keep" \
    bash "$root/tests/e2e/mix.sh" "$build/fumora" "$root" || true
[ -s "$keep/series.txt" ] || { echo "mix-plot: no recording" >&2; exit 1; }
gnuplot <<PLOT
set terminal pngcairo size 1000,420 font "DejaVu Sans,10" noenhanced
set output "$root/docs/mix-loudness.png"
set title "A whole game on the disk driver: short-term loudness (3 s, K-weighted)"
set xlabel "seconds since the game began"
set ylabel "LUFS"
set yrange [-45:-5]
set grid
set key bottom right
plot "$keep/series.txt" using 1:2 with lines lw 2 title "music alone", \
     "" using 1:3 with lines lw 2 title "effects alone", \
     "" using 1:4 with lines lw 2 title "the mix"
PLOT
echo "docs/mix-loudness.png"
