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
sleep 0.4
expect_picture img/instructions.jpg
xdotool key Return
# Entering the game decodes the music first; its last load line says the first wave is up.
for _ in $(seq 200); do
    grep -q "evilcloud.png" "$WORK/stdout" && break
    sleep 0.05
done
sleep 0.3
expect_running

# Puffs are near-white over the blue sky, where nothing else is that bright: count such pixels
# in a strip below the cloud, which starts at the centre and drifts right with the wind (the
# strip leaves out the cloud itself, whose recovery pulse makes it brighten and fade).
bright_puff_pixels() {
    screenshot "$WORK/play.png"
    convert "$WORK/play.png" -crop 160x180+380+345 +repage -channel R -separate +channel \
        -threshold 80% -format '%[fx:int(mean*w*h)]' info:
}
before=$(bright_puff_pixels)
[ "$before" -lt 10 ] || { cp "$WORK/play.png" /tmp/e2e-before.png; fail "bright pixels below the cloud before any blow ($before)"; }

# Hold Space; a loaded machine may draw only a few frames a second, so keep looking a while.
xdotool keydown space
puffs=0
for _ in $(seq 20); do
    sleep 0.3
    puffs=$(bright_puff_pixels)
    [ "$puffs" -gt 30 ] && break
done
xdotool keyup space
[ "$puffs" -gt 30 ] || fail "no puffs below the cloud while Space is held ($puffs bright pixels)"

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
