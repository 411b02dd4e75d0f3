#!/bin/bash
# Rebuilds img/, sounds/ and the menu icons from the sources in assets/.
#
#   tools/gen-assets.sh
#
# Needs rsvg-convert (librsvg2-bin), ImageMagick's convert, python3, lame and the
# DejaVu fonts. Running it twice gives byte-identical files: PNGs are written by
# assets/tools/sprite_png.py with no time stamps, JPEGs are stripped of metadata,
# the noise in the sounds is seeded and lame is deterministic.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-deps.sh" art
pictures=$root/assets/pictures
python=${PYTHON:-$(command -v /usr/bin/python3 || command -v python3)}

for tool in rsvg-convert convert lame "$python"; do
    command -v "$tool" >/dev/null || { echo "gen-assets: $tool is missing (see tools/debian-packages.txt)" >&2; exit 1; }
done
case "$(fc-match -f '%{family}' 'DejaVu Sans:bold' 2>/dev/null || true)" in
    *"DejaVu Sans"*) ;;
    *) echo "gen-assets: warning: DejaVu Sans not found, the text will fall back to another font" >&2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/img" "$root/sounds"

# Full-view pictures: 1024x1024 JPEGs, no metadata.
for name in bg splash instructions win lose; do
    rsvg-convert -w 1024 -h 1024 "$pictures/$name.svg" -o "$work/$name.png"
    convert "$work/$name.png" -background white -alpha remove -alpha off -strip \
        -sampling-factor 2x2,1x1,1x1 -quality 90 -interlace none "$root/img/$name.jpg"
    echo "img/$name.jpg"
done

# Sprites: RGBA PNGs with the colour bled into their transparent pixels.
#   name         size  crop of the rendered SVG                wrap
sprites=(
    "cloud_normal 64   -                                       -"
    "cloud_shoot  64   -                                       -"
    "cloud_die    64   -                                       -"
    "evilcloud    128  -                                       -"
    "shot         32   -                                       -"
    "paused       1024 -                                       -"
    "bgclouds     512  1536:512x512+512+512                    --wrap"
)
for row in "${sprites[@]}"; do
    read -r name size crop wrap <<<"$row"
    if [ "$crop" = - ]; then
        rsvg-convert -w "$size" -h "$size" "$pictures/$name.svg" -o "$work/$name.png"
    else
        canvas=${crop%%:*}
        rsvg-convert -w "$canvas" -h "$canvas" "$pictures/$name.svg" -o "$work/$name.full.png"
        convert "$work/$name.full.png" -crop "${crop#*:}" +repage "$work/$name.png"
    fi
    convert "$work/$name.png" -depth 8 "rgba:$work/$name.rgba"
    [ "$wrap" = - ] && wrap=
    "$python" "$root/assets/tools/sprite_png.py" "$size" "$work/$name.rgba" "$root/img/$name.png" $wrap
    echo "img/$name.png"
done

# The application icon for the menu (hicolor theme), kept out of img/: PNGs at the sizes
# the desktop asks for; the drawing itself is installed as the scalable one.
icons=$root/assets/desktop/icons
for size in 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$pictures/icon.svg" -o "$work/icon$size.png"
    convert "$work/icon$size.png" -depth 8 "rgba:$work/icon$size.rgba"
    "$python" "$root/assets/tools/sprite_png.py" "$size" "$work/icon$size.rgba" \
        "$icons/${size}x${size}/io.github.fumora.fumora.png"
    echo "assets/desktop/icons/${size}x${size}/io.github.fumora.fumora.png"
done

# The Windows icon, for the exe (Explorer, the taskbar, the Start menu and the installer): the
# sizes Windows draws it at in one .ico, without time stamps.
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$pictures/icon.svg" -o "$work/ico$size.png"
done
convert "$work"/ico{16,32,48,64,128,256}.png -strip -define png:exclude-chunks=date,time \
    "$root/assets/desktop/fumora.ico"
echo "assets/desktop/fumora.ico"

# Sounds.
command -v sox >/dev/null || { echo "gen-assets: sox is missing (see tools/debian-packages.txt)" >&2; exit 1; }
"$python" "$root/assets/sound/synth.py" "$work"
for name in blow2 hurt good levelstart; do
    cp "$work/$name.wav" "$root/sounds/$name.wav"
    echo "sounds/$name.wav"
done
# The LAME tag records the encoder delay and padding, so a gapless decoder
# (SDL_mixer's mpg123) gives back exactly the frames of the loop, and the last
# one is followed by the first.
lame --quiet --noreplaygain -m j -b 160 --cbr -q 2 "$work/happydays.wav" "$root/sounds/happydays.mp3"
echo "sounds/happydays.mp3"

# Spectrograms of what ships, to look at: a click is a vertical line through
# every frequency. The music's is of the decoded MP3, wide enough to show its sections.
spectrograms=$root/docs/spectrograms
mkdir -p "$spectrograms"
for name in blow2 hurt good levelstart; do
    sox "$root/sounds/$name.wav" -n spectrogram -t "$name.wav" -o "$spectrograms/$name.png"
done
sox "$root/sounds/happydays.mp3" -n spectrogram -x 1600 -y 257 -t happydays.mp3 \
    -o "$spectrograms/happydays.png"
echo "docs/spectrograms/*.png"
