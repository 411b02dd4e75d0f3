#!/usr/bin/env bash
# The Windows leg of the tests: what tools/windows.sh built, run under Wine on a private Xvfb
# with a fresh Wine prefix of its own (Mesa's software renderer draws through Wine's OpenGL).
#
#   tools/windows-test.sh        (tools/test.sh runs it after tools/windows.sh)
#
# 1. the unit and rules tests, cross-built, through CTest's emulator setting;
# 2. the game from the build folder: splash upright, Space, Space into the game, puffs drawn
#    while Space is held, sound at the output, Esc ending it with status 0;
# 3. the zip unpacked into a folder named beyond ASCII and the game started from another one;
# 4. the installer run silently, the game started from another folder, the uninstaller run
#    silently, and nothing of it left behind.
# Wine's exit status proves nothing (it reports 0 for an installer that did nothing): every
# check looks at the console lines, the screen, the sound output and the files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
jobs=$(nproc)
version=$(sed -n 's/^project(Fumora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -f "$build/fumora.exe" ] && [ -f "$build/fumora-$version-setup.exe" ] ||
    { echo "windows-test: build it first with tools/windows.sh" >&2; exit 2; }

work=$(mktemp -d)
GAME_PID=""
XVFB_PID=""
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer dialogs in a fresh prefix: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LIBGL_ALWAYS_SOFTWARE=1
cleanup() {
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

source "$root/tools/xvfb.bash"
start_xvfb 1024x768x24 || fail "could not start Xvfb"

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
# expect_picture FILE: waits until the window shows FILE (the middle three quarters of its
# height fill the 800 by 600 view) and checks that its upside-down copy would not match.
expect_picture() {
    convert "$root/$1" -gravity center -crop 100%x75%+0+0 +repage -resize '800x600!' \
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

echo "== windows: the zip, unpacked under a folder named beyond ASCII"
zipdir="$work/Zoë"
mkdir -p "$zipdir"
unzip -q "$build/fumora-$version-win64.zip" -d "$zipdir"
start_game "$work/elsewhere" "$zipdir/fumora-$version/fumora.exe"
expect_picture img/splash.jpg
await 10 "the splash's console line" has_line "Loaded texture ./img/splash.jpg"
expect_clean_exit
echo "zip: ok"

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
reg_value() {
    wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
for pair in "DisplayName=Fumora" "DisplayVersion=$version" "Publisher=The Fumora developers" \
    'DisplayIcon=C:\Program Files\Fumora\fumora.exe,0' \
    'UninstallString="C:\Program Files\Fumora\uninstall.exe"'; do
    value=$(reg_value "${pair%%=*}")
    [ "$value" = "${pair#*=}" ] || fail "uninstall entry ${pair%%=*} is '$value', expected '${pair#*=}'"
done
echo "installed: $(wc -l <"$work/installed-files") files, shortcut, uninstall entry"

start_game "$work/elsewhere" 'C:\Program Files\Fumora\fumora.exe'
expect_picture img/splash.jpg
xdotool key space
expect_picture img/instructions.jpg
expect_clean_exit
echo "installed game: ok"

wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || true
# The uninstaller runs on from a copy of itself in the temporary folder; wineserver -w waits
# for every program of the prefix to end.
wineserver -w
prefix_files >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the uninstall left files behind"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
[ -z "$(reg_value DisplayName)" ] || fail "the uninstall entry is still there"
echo "uninstalled: nothing left"
echo "windows: ok"
