#!/usr/bin/env bash
# A player's road through the real game with the real assets: the splash and the instructions
# shown upright and full width, the game entered with its console lines in order, puffs on
# screen while Space is held, and Esc ending with status 0.
source "$(dirname "$0")/common.bash"
start_x

# How far a screenshot may be from the picture it should show (RMSE, 0 to 1). An upside-down or
# mirrored picture is far beyond this; scaling and JPEG noise stay well inside it.
MATCH=0.08

# Normalised root-mean-square distance between two pictures of one size.
rmse() {
    { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'
}

# The middle three quarters of a square picture's height fill the 800 by 600 view.
expect_picture() {
    convert "$SOURCE_DIR/$1" -gravity center -crop 100%x75%+0+0 +repage -resize '800x600!' \
        "$WORK/expected.png"
    screenshot "$WORK/shown.png"
    local distance
    distance=$(rmse "$WORK/shown.png" "$WORK/expected.png")
    echo "$1: distance $distance" >&2
    awk -v d="$distance" -v m="$MATCH" 'BEGIN { exit !(d < m) }' ||
        fail "screen does not show $1 (distance $distance)"
    # The same picture upside down must not match: proves the check can tell.
    convert "$WORK/expected.png" -flip "$WORK/flipped.png"
    distance=$(rmse "$WORK/shown.png" "$WORK/flipped.png")
    awk -v d="$distance" -v m="$MATCH" 'BEGIN { exit !(d >= m) }' ||
        fail "$1 looks the same flipped; the check cannot tell orientation"
}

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

expected_start="Loaded texture ./img/splash.jpg
Loaded texture ./img/instructions.jpg
Loaded Sound bg
Loaded loop blow
Loaded loop hurt
Loaded loop good
Loaded loop levelstart
Loaded texture ./img/bg.jpg
Loaded texture ./img/bgclouds.png
Loaded texture ./img/cloud_normal.png
Loaded texture ./img/evilcloud.png"
actual_start=$(head -n 11 "$WORK/stdout")
[ "$actual_start" = "$expected_start" ] || fail "console lines differ: $(diff <(echo "$expected_start") <(echo "$actual_start"))"
grep -qx "Loaded texture ./img/shot.png" "$WORK/stdout" || fail "the puff picture was never loaded"
if grep -q "ERROR\|Couldn't" "$WORK/stdout"; then fail "errors on the console"; fi
# The largest 16-bit sample the game sent to the sound output: the music started with the game.
peak=$(od -An -td2 -v "$WORK/audio.raw" 2>/dev/null |
    awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }')
[ "$peak" -gt 1000 ] || fail "no sound reached the output (peak sample $peak)"
echo "game: ok"
