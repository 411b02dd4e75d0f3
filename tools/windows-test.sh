#!/usr/bin/env bash
# The Windows leg of the tests: what tools/windows.sh built, run under Wine on a private Xvfb
# with a fresh Wine prefix of its own (Mesa's software renderer draws through Wine's OpenGL).
#
#   tools/windows-test.sh        (tools/test.sh runs it after tools/windows.sh)
#
# 1. the unit and rules tests, cross-built, through CTest's emulator setting;
# 2. the game from the build folder: splash upright, Space, Space into the game, puffs drawn
#    while Space is held, sound at the output, Esc ending it with status 0;
# 3. F11 and Alt+Enter: fullscreen with the bands, and back at the old size and place, five
#    times; a desktop at 150 %: the window and its picture half as large again;
# 4. the zip unpacked into a folder named beyond ASCII and the game started from another one;
#    its SDL DLLs taken away and others planted in the working folder: those are not loaded;
#    fumora.com on the console; the log of a game started with no console;
# 5. every library built into the programs has its notice in the zip and the installer;
# 6. the installer run silently, the game started from another folder, installing and
#    uninstalling refused while it runs, a second install with another /D=, the uninstaller run
#    silently leaving a player's own file, a per-user install and uninstall, nothing left behind;
# 7. the whole build again from another folder with another library cache, the same bytes
#    (FUMORA_WINDOWS_REPRODUCIBLE=0 leaves it out);
# and $HOME as it was: Wine's menu builder is off.
# Wine's exit status proves nothing (it reports 0 for an installer that did nothing): every
# check looks at the console lines, the screen, the sound output and the files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
jobs=$(nproc)
version=$(sed -n 's/^project(Fumora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -f "$build/fumora.exe" ] && [ -f "$build/fumora-$version-setup.exe" ] ||
    { echo "windows-test: build it first with tools/windows.sh" >&2; exit 2; }
# The libraries the build was made with (for the reproducibility check's report).
prefix_used=$(sed -n 's/^FUMORA_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")

work=$(mktemp -d)
GAME_PID=""
XVFB_PID=""
SECOND_BUILD_PID=""
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer dialogs in a fresh prefix: nothing here needs them. No menu builder:
# it would write icons and menu entries for the installed game into the developer's $HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LIBGL_ALWAYS_SOFTWARE=1
cleanup() {
    [ -z "$SECOND_BUILD_PID" ] || kill -- "-$SECOND_BUILD_PID" 2>/dev/null || true
    [ -z "$GAME_PID" ] || kill_child "$GAME_PID"
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    [ -z "$XVFB_PID" ] || kill_child "$XVFB_PID"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for file in "$work"/stdout "$work"/stderr; do
        [ -s "$file" ] && { echo "--- $(basename "$file"):" >&2; cat "$file" >&2; }
    done
    exit 1
}

# await SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails naming WHAT when the
# deadline (SECONDS, stretched for a loaded machine by tools/xvfb.bash's wait_for) passes first.
await() {
    local seconds=$1 what=$2
    shift 2
    wait_for "$what" "$seconds" "$@" || fail "$WAITED_FOR did not happen"
}

# What Wine's desktop integration writes into $HOME, listed before and compared at the end.
home_files() {
    local dir
    for dir in .local/share/applications .local/share/icons .local/share/desktop-directories \
        .local/share/mime .config/menus; do
        [ -d "$HOME/$dir" ] && (cd "$HOME" && find "$dir" -print)
    done | LC_ALL=C sort
}
home_files >"$work/home-before"

source "$root/tools/xvfb.bash"
# The reproducibility check's second build runs beside the tests, which mostly wait on Wine and
# the game, and is compared with the first at the end: the working tree as it is, changes not
# yet committed included, in a folder of another name and depth; the libraries built afresh into
# a cache of its own; the tests left out. In a process group of its own, so that a failing test
# stops it and its compilers.
if [ "${FUMORA_WINDOWS_REPRODUCIBLE:-1}" != 0 ]; then
    other=$work/other/a/longer/path/fumora-copy
    copy_source_tree "$root" "$other"
    # The first build's time: the tree may have had a commit since (strip stamps this time too).
    setsid bash -c 'started=$SECONDS
        SOURCE_DATE_EPOCH=$1 XDG_CACHE_HOME=$2 FUMORA_WINDOWS_TESTS=OFF "$3/tools/windows.sh" &&
            echo $((SECONDS - started)) >"$4"' second-build "$(cat "$build/source-date-epoch")" \
        "$work/other-cache" "$other" "$work/other.time" >"$work/other.log" 2>&1 &
    SECOND_BUILD_PID=$!
fi
# A 16:10 screen, so that fullscreen has bands, and room for a window at 150 %.
SCREEN_WIDTH=1920
SCREEN_HEIGHT=1200
start_xvfb "${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24" || fail "could not start Xvfb"

echo "== windows: fresh Wine prefix"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix"

echo "== windows: unit tests under Wine"
# One Wine server for the whole run of tests: programs started at once would otherwise race to
# start one each, and a loser fails before it runs. Wine's own services start with the first
# program and stay as long as the server; started here, they hold none of CTest's output pipes
# open (CTest would wait on those for a listing of tests that has long ended).
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
(cd "$build" && SDL_AUDIODRIVER=dummy ctest --output-on-failure --no-tests=error -j "$jobs" \
    --timeout 300) || fail "unit tests"
wineserver -k
wineserver -w

# --- the game, driven by real X events -------------------------------------------------------

# start_game DIR EXE: starts the Windows program EXE with DIR as its working directory.
start_game() {
    : >"$work/stdout"
    : >"$work/stderr"
    (cd "$1" && exec wine "$2" >"$work/stdout" 2>"$work/stderr") &
    GAME_PID=$!
    await 60 "a window captioned Fumora" find_window
    # Without a window manager the keyboard follows the pointer: keep it over the window.
    xdotool mousemove 400 300
}
find_window() {
    WINDOW=$(xdotool search --name '^Fumora$' 2>/dev/null | head -1 || true)
    [ -n "$WINDOW" ]
}
has_line() { grep -qx -- "$1" "$work/stdout"; }
game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }

# Ends the game with Esc and expects the process gone with status 0 and its window with it.
expect_clean_exit() {
    xdotool key Escape
    await 30 "the game's exit after Esc" game_gone
    local status=0
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    [ "$status" -eq 0 ] || fail "exit status $status after Esc"
    ! find_window || fail "the window is still there after the game ended"
}

# How far a screenshot may be from the picture it should show (RMSE, 0 to 1); an upside-down
# or mirrored picture is far beyond this, scaling and JPEG noise well inside it.
MATCH=0.08
rmse() {
    { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'
}
shows() {
    import -window "$WINDOW" "$work/shown.png" 2>/dev/null || return 1
    DISTANCE=$(rmse "$work/shown.png" "$work/expected.png")
    awk -v d="$DISTANCE" -v m="$MATCH" 'BEGIN { exit !(d < m) }'
}
# expect_picture FILE [WxH]: waits until the window shows FILE (the middle three quarters of its
# height fill the view, 800 by 600 unless given) and checks that its upside-down copy would not
# match.
expect_picture() {
    convert "$root/$1" -gravity center -crop 100%x75%+0+0 +repage -resize "${2:-800x600}!" \
        "$work/expected.png"
    DISTANCE=1
    await 30 "the window showing $1 (last distance $DISTANCE)" shows
    echo "$1: distance $DISTANCE"
    convert "$work/expected.png" -flip "$work/flipped.png"
    local flipped
    flipped=$(rmse "$work/shown.png" "$work/flipped.png")
    awk -v d="$flipped" -v m="$MATCH" 'BEGIN { exit !(d >= m) }' ||
        fail "$1 looks the same flipped ($flipped); the check cannot tell orientation"
}

# Puffs are near-white over the blue sky below the cloud, where nothing else is that bright.
puffs_drawn() {
    import -window "$WINDOW" "$work/play.png" 2>/dev/null || return 1
    PUFFS=$(convert "$work/play.png" -crop 160x180+380+345 +repage -channel R -separate \
        +channel -threshold 80% -format '%[fx:int(mean*w*h)]' info:)
    [ "$PUFFS" -gt 30 ]
}

# Two screenshots of the window taken one after the other, and how many pixels differ.
frame_change() {
    import -window "$WINDOW" "$work/frame1.png" 2>/dev/null &&
        import -window "$WINDOW" "$work/frame2.png" 2>/dev/null || return 1
    CHANGED=$({ compare -metric AE "$work/frame1.png" "$work/frame2.png" null: 2>&1 || true; } |
        sed 's/ .*//')
}
frames_equal() { frame_change && [ "$CHANGED" = 0 ]; }
frames_differ() { frame_change && [ "$CHANGED" != 0 ]; }

# The console from the start through entering the game, as on Linux.
ENTRY_LINES=$(cat "$root/tests/e2e/entry-lines.txt")

echo "== windows: the game from the build folder"
mkdir -p "$work/elsewhere"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
start_game "$work/elsewhere" "$build/fumora.exe"
expect_picture img/splash.jpg
xdotool key space
expect_picture img/instructions.jpg
xdotool key space
await 60 "the first wave (its console line)" has_line "Loaded texture ./img/evilcloud.png"
[ "$(head -n 11 "$work/stdout")" = "$ENTRY_LINES" ] ||
    fail "console lines differ: $(diff <(echo "$ENTRY_LINES") <(head -n 11 "$work/stdout"))"
xdotool keydown space
PUFFS=0
await 30 "puffs below the cloud while Space is held (last count $PUFFS)" puffs_drawn
xdotool keyup space
cp "$work/play.png" "$build/windows-game.png"
# P pauses and P again goes on (the switching keys' Windows half): a paused game shows the same
# frame twice in a row, a playing one never does, its clouds drift. With Ctrl or Alt, P does
# nothing: sent just before each P, a chord that switched would undo it.
xdotool key ctrl+p p
await 30 "a frozen frame after Ctrl+P and P" frames_equal
xdotool key alt+p p
await 30 "the game moving again after Alt+P and a second P" frames_differ
has_line "Loaded texture ./img/shot.png" || fail "the puff picture was never loaded"
! grep -q "Couldn't\|ERROR" "$work/stdout" || fail "errors on the console"
expect_clean_exit
# The largest 16-bit sample the game sent to the sound output: the music started with the game.
peak=$(od -An -td2 -v "$work/audio.raw" 2>/dev/null |
    awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }')
[ "$peak" -gt 1000 ] || fail "no sound reached the output (peak sample $peak)"
echo "game: ok (peak sample $peak; screenshot $build/windows-game.png)"
export SDL_AUDIODRIVER=dummy
unset SDL_DISKAUDIOFILE

# The window's place and size on the screen: "X Y WIDTH HEIGHT".
geometry() {
    GEOMETRY=$(xdotool getwindowgeometry --shell "$WINDOW" 2>/dev/null |
        awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 }
                 $1 == "HEIGHT" { h = $2 } END { print x, y, w, h }')
}
geometry_is() { geometry && [ "$GEOMETRY" = "$1" ]; }
# Fullscreen: the window covers the screen, the picture fills the largest 4:3 rectangle in the
# middle (the splash, compared as expect_picture does) and the bands beside it are dark.
VIEW_WIDTH=$((SCREEN_HEIGHT * 4 / 3))
BAND=$(((SCREEN_WIDTH - VIEW_WIDTH) / 2))
shows_fullscreen() {
    geometry_is "0 0 $SCREEN_WIDTH $SCREEN_HEIGHT" || return 1
    import -window root "$work/screen.png" 2>/dev/null || return 1
    convert "$work/screen.png" -crop "${VIEW_WIDTH}x$SCREEN_HEIGHT+$BAND+0" +repage "$work/view.png"
    DISTANCE=$(rmse "$work/view.png" "$work/expected-full.png")
    awk -v d="$DISTANCE" -v m="$MATCH" 'BEGIN { exit !(d < m) }' || return 1
    local left right
    left=$(convert "$work/screen.png" -crop "${BAND}x$SCREEN_HEIGHT+0+0" -format '%[fx:mean]' info:)
    right=$(convert "$work/screen.png" -crop "${BAND}x$SCREEN_HEIGHT+$((BAND + VIEW_WIDTH))+0" \
        -format '%[fx:mean]' info:)
    awk -v l="$left" -v r="$right" 'BEGIN { exit !(l < 0.1 && r < 0.1) }'
}

echo "== windows: fullscreen and back"
start_game "$work/elsewhere" "$build/fumora.exe"
expect_picture img/splash.jpg
geometry
windowed=$GEOMETRY
convert "$root/img/splash.jpg" -gravity center -crop 100%x75%+0+0 +repage \
    -resize "${VIEW_WIDTH}x$SCREEN_HEIGHT!" "$work/expected-full.png"
for round in 1 2 3 4 5; do
    key=F11
    [ $((round % 2)) -eq 0 ] && key=alt+Return
    xdotool key "$key"
    DISTANCE=1
    await 30 "fullscreen with bands after $key, round $round (window $GEOMETRY, distance $DISTANCE)" \
        shows_fullscreen
    [ "$round" -eq 1 ] && cp "$work/screen.png" "$build/windows-fullscreen.png"
    xdotool key "$key"
    await 30 "the window back at $windowed after $key, round $round (now $GEOMETRY)" \
        geometry_is "$windowed"
done
expect_picture img/splash.jpg
expect_clean_exit
echo "fullscreen: ok (five times there and back, window $windowed; $build/windows-fullscreen.png)"

echo "== windows: a desktop at 150 %"
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -w
}
set_dpi 144
start_game "$work/elsewhere" "$build/fumora.exe"
await 30 "a window of 1200 by 900 pixels (now $GEOMETRY)" eval 'geometry && [ "${GEOMETRY#* * }" = "1200 900" ]'
expect_picture img/splash.jpg 1200x900
expect_clean_exit
set_dpi 96
echo "150 %: ok (window $GEOMETRY)"

echo "== windows: the zip, unpacked under a folder named beyond ASCII"
zipdir="$work/Zoë"
mkdir -p "$zipdir"
unzip -q "$build/fumora-$version-win64.zip" -d "$zipdir"
start_game "$work/elsewhere" "$zipdir/fumora-$version/fumora.exe"
expect_picture img/splash.jpg
await 10 "the splash's console line" has_line "Loaded texture ./img/splash.jpg"
expect_clean_exit
echo "zip: ok"

echo "== windows: SDL's DLLs missing beside the game, others planted in the working folder"
# With the game's own DLLs gone, Windows' search would reach the working folder: a planted
# SDL2_mixer.dll (here a working one) would load and play. It must not: the game plays silent.
bare="$work/bare/fumora-$version"
mkdir -p "$work/bare" "$work/planted"
cp -r "$zipdir/fumora-$version" "$work/bare/"
rm "$bare/SDL2.dll" "$bare/SDL2_mixer.dll"
cp "$zipdir/fumora-$version/SDL2.dll" "$zipdir/fumora-$version/SDL2_mixer.dll" "$work/planted/"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/planted.raw"
start_game "$work/planted" "$bare/fumora.exe"
expect_picture img/splash.jpg
xdotool key space
expect_picture img/instructions.jpg
xdotool key space
await 60 "the first wave (its console line)" has_line "Loaded texture ./img/evilcloud.png"
expect_clean_exit
[ ! -s "$work/planted.raw" ] || fail "a DLL from the working folder was loaded: sound reached the output"
export SDL_AUDIODRIVER=dummy
unset SDL_DISKAUDIOFILE
echo "planted DLLs: ok (not loaded; the game played silent)"

echo "== windows: fumora.com, the game on a console"
com="$zipdir/fumora-$version/fumora.com"
(cd "$work/elsewhere" && wine "$com" --version >"$work/stdout" 2>"$work/stderr") ||
    fail "fumora.com --version: status $?"
[ "$(cat "$work/stdout")" = "fumora $version" ] || fail "fumora.com --version printed '$(cat "$work/stdout")'"
status=0
(cd "$work/elsewhere" && wine "$com" --bogus >"$work/stdout" 2>"$work/stderr") || status=$?
[ "$status" -eq 2 ] || fail "fumora.com --bogus ended with status $status, not the game's 2"
grep -qF "unknown option '--bogus'" "$work/stderr" || fail "fumora.com --bogus said '$(cat "$work/stderr")'"
# The help names the game's folder, beyond ASCII, in the UTF-8 the game writes.
(cd "$work/elsewhere" && wine "$com" --help >"$work/stdout" 2>"$work/stderr") || fail "fumora.com --help"
grep -qF "Zoë" "$work/stdout" || fail "the help through fumora.com lost the folder's name: $(grep -a Zo "$work/stdout")"
! grep -q -- "-display" "$work/stdout" || fail "the help offers X11's -display on Windows"
# A game played through it: the lines arrive while it runs, and fumora.com ends after the game.
: >"$work/stdout"
(cd "$work/elsewhere" && exec wine "$com" >"$work/stdout" 2>"$work/stderr") &
GAME_PID=$!
await 60 "a window captioned Fumora (through fumora.com)" find_window
xdotool mousemove 400 300
await 30 "the splash's console line through fumora.com" has_line "Loaded texture ./img/splash.jpg"
xdotool key Escape
await 30 "fumora.com's exit after the game's" game_gone
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 0 ] || fail "fumora.com ended with status $status after Esc"
# fumora.com ends when the game's process does; its window goes with that process's end.
await 30 "the game's window gone" eval '! find_window'
echo "fumora.com: ok (status 2 passed on, lines on its console, waits for the game)"

echo "== windows: the log of a game with no console"
# start runs the game as the Start menu does: no console, no standard handles.
log="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Fumora/fumora.log"
wine start /wait /unix "$zipdir/fumora-$version/fumora.exe" --help </dev/null >/dev/null 2>&1 || true
[ -f "$log" ] || fail "no log at $log"
head -n 1 "$log" | grep -q "^Usage: fumora" || fail "the log does not hold the help: $(head -c 200 "$log")"
wine start /wait /unix "$zipdir/fumora-$version/fumora.exe" --version </dev/null >/dev/null 2>&1 || true
[ "$(cat "$log")" = "fumora $version" ] || fail "the log was not replaced by the next run's: $(head -c 200 "$log")"
echo "log: ok ($log)"

echo "== windows: notices"
# Each library piece the linker took (its map lists them) and each DLL shipped, with the notice
# that must go with it; a piece with no row here fails, so a new library comes with its notice.
notice_of() {
    case $1 in
    libfumora_game.a | objects.a) echo LICENSE.txt ;;
    libfreeglut_static.a) echo notices/freeglut ;;
    libpng.a | libpng16.a) echo notices/libpng ;;
    libjpeg.a) echo notices/libjpeg-turbo ;;
    libz.a) echo notices/zlib ;;
    SDL2.dll) echo notices/SDL2 ;;
    SDL2_mixer.dll) echo notices/SDL2_mixer ;;
    libgcc.a | libgcc_eh.a | libstdc++.a) echo notices/gcc-runtime ;;
    libmingw32.a | libmingwex.a | libmoldname.a | libmsvcrt.a | libpthread.a | libwinpthread.a) echo notices/mingw-w64 ;;
    # mingw-w64's import libraries of Windows' own DLLs
    lib*32.a | libwinmm.a | libuuid.a | libole32.a | libshell32.a) echo notices/mingw-w64 ;;
    *) return 1 ;;
    esac
}
pieces=$( (grep -ohE '^[^ (]+\.a\(' "$build/installed/fumora.exe.map" "$build/fumora.com.map" |
    sed 's/($//' | xargs -n1 basename; (cd "$zipdir/fumora-$version" && ls *.dll)) | LC_ALL=C sort -u)
# The DLLs are built with GCC's runtime linked in; the pictures draw the DejaVu font.
needed=$(for piece in $pieces; do notice_of "$piece" || echo "MISSING:$piece"; done
    echo notices/gcc-runtime; echo notices/DejaVu-fonts)
! grep -q '^MISSING:' <<<"$needed" || fail "no notice is known for $(grep '^MISSING:' <<<"$needed" | cut -d: -f2 | tr '\n' ' ')"
for notice in $(LC_ALL=C sort -u <<<"$needed"); do
    [ -n "$(find "$zipdir/fumora-$version/$notice" -type f -size +0 2>/dev/null)" ] ||
        fail "the zip has no $notice"
done
echo "notices: ok (in the zip: $(LC_ALL=C sort -u <<<"$needed" | tr '\n' ' '))"

echo "== windows: install, play, uninstall"
drive=$WINEPREFIX/drive_c
installed="$drive/Program Files/Fumora"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Fumora.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fumora'
# Everything in the prefix but Wine's own system folder, and the copy of itself that an NSIS
# uninstaller runs from (Windows deletes it at the next start, as the uninstaller asks).
prefix_files() {
    (cd "$drive" && find . -path ./windows -prune -o -path './users/*/Temp/~nsu*.tmp*' -prune \
        -o -print | LC_ALL=C sort)
}
prefix_files >"$work/before"
wine "$build/fumora-$version-setup.exe" /S >/dev/null 2>&1 || true
wineserver -w
# Exactly the zip's files, and the uninstaller.
(cd "$zipdir/fumora-$version" && find . -type f | LC_ALL=C sort; echo ./uninstall.exe) |
    LC_ALL=C sort >"$work/expected-files"
[ -d "$installed" ] || fail "the installer made no $installed"
(cd "$installed" && find . -type f | LC_ALL=C sort) >"$work/installed-files"
diff "$work/expected-files" "$work/installed-files" >&2 || fail "installed files differ from the zip's"
cmp -s "$installed/img/splash.jpg" "$root/img/splash.jpg" || fail "installed img/splash.jpg differs"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
python3 -c 'import sys; sys.exit("--vsync --fps 240".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
    "$shortcut" || fail "the Start-menu shortcut does not start the game with --vsync --fps 240"
python3 -c 'import sys; sys.exit("blow puffs at evil storm clouds".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
    "$shortcut" || fail "the Start-menu shortcut has no description"
reg_value() {
    wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
for pair in "DisplayName=Fumora" "DisplayVersion=$version" "Publisher=The Fumora developers" \
    'DisplayIcon=C:\Program Files\Fumora\fumora.exe,0' \
    'UninstallString="C:\Program Files\Fumora\uninstall.exe"'; do
    value=$(reg_value "${pair%%=*}")
    [ "$value" = "${pair#*=}" ] || fail "uninstall entry ${pair%%=*} is '$value', expected '${pair#*=}'"
done
for notice in $(LC_ALL=C sort -u <<<"$needed"); do
    [ -n "$(find "$installed/$notice" -type f -size +0 2>/dev/null)" ] || fail "the install has no $notice"
done
echo "installed: $(wc -l <"$work/installed-files") files (notices too), shortcut, uninstall entry"

start_game "$work/elsewhere" 'C:\Program Files\Fumora\fumora.exe'
expect_picture img/splash.jpg
xdotool key space
expect_picture img/instructions.jpg
# While it runs, a silent install or uninstall ends with status 3 and changes nothing: a file
# the installer would replace stays as it is (here marked), and every file stays.
echo "marked" >"$installed/README.txt"
status=0
wine "$build/fumora-$version-setup.exe" /S >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "installing over the running game ended with status $status, not 3"
[ "$(cat "$installed/README.txt")" = marked ] || fail "installing over the running game changed its files"
# _?= runs the uninstaller in place rather than from a copy, so its status is its own; it must
# end the command line unquoted, as only a batch file gives it through Wine.
printf '"C:\\Program Files\\Fumora\\uninstall.exe" /S _?=C:\\Program Files\\Fumora\r\nexit %%ERRORLEVEL%%\r\n' \
    >"$drive/uninstall-in-place.bat"
status=0
wine cmd /c 'C:\uninstall-in-place.bat' >/dev/null 2>&1 || status=$?
rm "$drive/uninstall-in-place.bat"
[ "$status" -eq 3 ] || fail "uninstalling the running game ended with status $status, not 3"
(cd "$installed" && find . -type f | LC_ALL=C sort) | diff "$work/expected-files" - >&2 ||
    fail "uninstalling the running game removed files"
[ -n "$(reg_value DisplayName)" ] || fail "uninstalling the running game removed its uninstall entry"
expect_clean_exit
echo "installed game: ok (install and uninstall refused while it ran)"

# Installed again with another folder: into the recorded one, nothing in the other.
wine "$build/fumora-$version-setup.exe" /S '/D=C:\Elsewhere' >/dev/null 2>&1 || true
wineserver -w
[ ! -e "$drive/Elsewhere" ] || fail "a second install with another /D= made a second copy"
[ "$(head -c 6 "$installed/README.txt")" = Fumora ] || fail "the second install did not renew the recorded one"
echo "second install: ok (into the recorded folder)"

# A player's own picture in img\ stays, and so do img\ and the install folder it is in.
echo "mine" >"$installed/img/mine.png"
wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || true
# The uninstaller runs on from a copy of itself in the temporary folder; wineserver -w waits
# for every program of the prefix to end.
wineserver -w
[ -f "$installed/img/mine.png" ] || fail "the uninstaller removed a file it did not install"
[ "$(cd "$installed" && find . -type f)" = ./img/mine.png ] ||
    fail "the uninstaller left its own files: $(cd "$installed" && find . -type f | head)"
rm -r "$installed"
prefix_files >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the uninstall left files behind"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
[ -z "$(reg_value DisplayName)" ] || fail "the uninstall entry is still there"
echo "uninstalled: nothing left but the player's own file"

echo "== windows: a per-user install"
user_programs="$drive/users/$(id -un)/AppData/Local/Programs/Fumora"
user_shortcut="$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Fumora.lnk"
wine "$build/fumora-$version-setup.exe" /S /CurrentUser >/dev/null 2>&1 || true
wineserver -w
[ -d "$user_programs" ] || fail "the per-user install made no $user_programs"
(cd "$user_programs" && find . -type f | LC_ALL=C sort) | diff "$work/expected-files" - >&2 ||
    fail "the per-user install's files differ from the zip's"
[ -f "$user_shortcut" ] || fail "no Start-menu shortcut of the player's own"
[ ! -e "$installed" ] || fail "the per-user install went into Program Files"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fumora'
[ "$(reg_value DisplayName)" = Fumora ] || fail "no uninstall entry in the player's registry"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fumora'
[ -z "$(reg_value DisplayName)" ] || fail "the per-user install wrote an entry for all users"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fumora'
wine "$user_programs/uninstall.exe" /S >/dev/null 2>&1 || true
wineserver -w
# The player's programs folder is Windows' own, shared by every per-user install: it may stay.
prefix_files | grep -vx "./users/$(id -un)/AppData/Local/Programs" >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the per-user uninstall left files behind"
[ -z "$(reg_value DisplayName)" ] || fail "the per-user uninstall entry is still there"
echo "per-user: ok (installed and removed without a trace)"

if [ -n "$SECOND_BUILD_PID" ]; then
    echo "== windows: the same bytes from another folder, with another library cache"
    status=0
    wait "$SECOND_BUILD_PID" || status=$?
    SECOND_BUILD_PID=""
    [ "$status" = 0 ] || fail "tools/windows.sh in $other: $(tail -n 20 "$work/other.log")"
    echo "second build: $(cat "$work/other.time") s, beside the tests above"
    differ=""
    for file in fumora-$version-win64.zip fumora-$version-setup.exe; do
        cmp -s "$build/$file" "$other/build-windows/$file" || differ="$differ $file"
    done
    if [ -n "$differ" ]; then
        # Which shipped files differ, and the library versions each build was made from.
        mkdir -p "$work/unzip-other"
        unzip -q "$other/build-windows/fumora-$version-win64.zip" -d "$work/unzip-other"
        files=$(cd "$zipdir" && find . -type f | while read -r f; do
            cmp -s "$zipdir/$f" "$work/unzip-other/$f" || echo "$f"; done)
        fail "the two builds differ:$differ; files: ${files:-none}; libraries: $(cat "$(dirname "$prefix_used")/versions" 2>/dev/null) / $(cat "$work"/other-cache/fumora-windows/*/versions 2>/dev/null)"
    fi
    echo "reproducible: ok (zip, installer and so the exe, fumora.com and the DLLs in them, twice)"
fi

home_files >"$work/home-after"
diff "$work/home-before" "$work/home-after" >&2 || fail "the Windows leg wrote into $HOME"
echo "windows: ok"
