#!/usr/bin/env bash
# A player's road through the real game with the real assets: the splash and the instructions
# shown upright and full width, the game entered with its console lines in order, puffs on
# screen while Space is held, and Esc ending with status 0.
source "$(dirname "$0")/common.bash"
start_x

# SDL's disk driver writes the mixed sound to a file, so the music can be heard by measuring.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
start_game "$SOURCE_DIR"
expect_picture img/splash.jpg
xdotool key space
expect_picture img/instructions.jpg
xdotool key Return
# Entering the game decodes the music first; its last load line says the first wave is up, and
# the game screen is drawn once the instructions have left the window.
await_line "evilcloud.png"
expected_picture img/instructions.jpg
await "the game screen drawn over the instructions" 60 left_expected
expect_running

before=$(puff_pixels)
[ "$before" -lt 10 ] || fail "bright pixels below the cloud before any blow ($before; see play.png)"

# Hold Space; a loaded machine may draw only a few frames a second, so keep looking a while.
xdotool keydown space
PUFFS=0
wait_for "puffs below the cloud while Space is held" 30 puffs_shown ||
    fail "$WAITED_FOR did not happen ($PUFFS bright pixels; see play.png)"
xdotool keyup space

xdotool key Escape
expect_exit 0

expect_entry_lines
grep -qx "Loaded texture ./img/shot.png" "$WORK/stdout" || fail "the puff picture was never loaded"
if grep -q "ERROR\|Couldn't" "$WORK/stdout"; then fail "errors on the console"; fi
# The largest 16-bit sample the game sent to the sound output: the music started with the game.
peak=$(od -An -td2 -v "$WORK/audio.raw" 2>/dev/null |
    awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }')
[ "$peak" -gt 1000 ] || fail "no sound reached the output (peak sample $peak)"
echo "game: ok"
