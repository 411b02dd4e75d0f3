#!/usr/bin/env bash
# The Debian package and the files it ships: cpack -G DEB builds it with Section games and the
# dependencies dpkg-shlibdeps found, it holds exactly what cmake --install puts under /usr, and
# its menu entry, metainfo and man page pass their validators.
# Usage: package.sh GAME_BINARY SOURCE_DIR (the build folder is the binary's folder).
source "$(dirname "$0")/common.bash"
BUILD_DIR=$(dirname "$GAME_BINARY")
ID=io.github.fumora.fumora

(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$WORK/cpack.log")"
version=$(sed -n 's/^project(Fumora VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
deb=$WORK/pkg/fumora_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: $(ls "$WORK/pkg")"

[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section: $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libglut libdevil; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: '$depends'"
done
# SDL and SDL_mixer, which the game opens itself, from the versions that have every call it
# looks up.
for dependency in "libsdl2-2.0-0 (>= 2.24.0)" "libsdl2-mixer-2.0-0 (>= 2.6.0)"; do
    grep -qF "$dependency" <<<"$depends" || fail "Depends lacks $dependency: '$depends'"
done
ar t "$deb" | grep -qx data.tar.xz || fail "the data is not xz-compressed: $(ar t "$deb" | tr '\n' ' ')"

# The same files as an install under /usr.
DESTDIR=$WORK/root cmake --install "$BUILD_DIR" --prefix /usr >/dev/null
(cd "$WORK/root" && find . -type f | sort) >"$WORK/installed"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$WORK/packaged"
diff "$WORK/installed" "$WORK/packaged" >"$WORK/diff" || fail "files differ: $(cat "$WORK/diff")"
for file in ./usr/games/fumora ./usr/share/games/fumora/img/splash.jpg \
    ./usr/share/games/fumora/sounds/happydays.mp3 ./usr/share/applications/$ID.desktop \
    ./usr/share/metainfo/$ID.metainfo.xml ./usr/share/man/man6/fumora.6.gz \
    ./usr/share/icons/hicolor/48x48/apps/$ID.png ./usr/share/icons/hicolor/scalable/apps/$ID.svg \
    ./usr/share/doc/fumora/copyright; do
    grep -qxF "$file" "$WORK/packaged" || fail "the package lacks $file"
done

# What ships, checked by the tools the desktop and Debian use.
dpkg-deb -x "$deb" "$WORK/unpacked"
game=$WORK/unpacked/usr/games/fumora
# The packaged game has no compiler notes; from a Release build it names no folder of the build
# machine and takes Debian's hardening: every one of these four is a yes.
! readelf -S "$game" | grep -qF .comment || fail "the packaged game keeps its .comment section"
if release_build "$BUILD_DIR"; then
    for folder in "$SOURCE_DIR" "$(realpath "$BUILD_DIR")"; do
        ! grep -qF "$folder" "$game" || fail "the packaged game holds the path $folder"
    done
    hardening-check "$game" >"$WORK/hardening" 2>&1 || true
    for feature in "Stack protected" "Fortify Source functions" "Read-only relocations" \
        "Immediate binding"; do
        grep -q "^ $feature: yes" "$WORK/hardening" ||
            fail "hardening-check: $feature is not yes: $(cat "$WORK/hardening")"
    done
fi
share=$WORK/unpacked/usr/share
desktop-file-validate "$share/applications/$ID.desktop" >"$WORK/check" 2>&1 ||
    fail "desktop-file-validate: $(cat "$WORK/check")"
[ ! -s "$WORK/check" ] || fail "desktop-file-validate: $(cat "$WORK/check")"
# From the menu, at the display's rate and never over 240 frames a second where vsync is off.
grep -qx "Exec=/usr/games/fumora --vsync --fps 240" "$share/applications/$ID.desktop" ||
    fail "the menu entry does not start /usr/games/fumora --vsync --fps 240"
grep -qx "TryExec=/usr/games/fumora" "$share/applications/$ID.desktop" || fail "TryExec"
grep -qx "Categories=Game;ArcadeGame;" "$share/applications/$ID.desktop" || fail "Categories"
# Pedantic, and with no remark at all: the only line is the verdict.
appstreamcli validate --no-net --pedantic "$share/metainfo/$ID.metainfo.xml" >"$WORK/check" 2>&1 ||
    fail "appstreamcli: $(cat "$WORK/check")"
[ "$(grep -cv '^$' "$WORK/check")" -eq 1 ] || fail "appstreamcli: $(cat "$WORK/check")"
grep -qF "<release version=\"$version\"" "$share/metainfo/$ID.metainfo.xml" ||
    fail "the metainfo lacks release $version"
man --warnings -l "$share/man/man6/fumora.6.gz" 2>&1 >/dev/null | tee "$WORK/check" >/dev/null
[ ! -s "$WORK/check" ] || fail "man: $(cat "$WORK/check")"
for size in 48 128 256; do
    identify -format '%wx%h' "$share/icons/hicolor/${size}x${size}/apps/$ID.png" |
        grep -qx "${size}x${size}" || fail "the ${size}x${size} icon has another size"
done
echo "package: ok"
