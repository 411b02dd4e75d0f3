#!/usr/bin/env bash
# What the desktop knows the window by, read back with xprop under a real window manager
# (openbox): the class "fumora", "Fumora" that the menu entry's StartupWMClass names, the
# game's process id with its machine, and the icon at 32 and 64 pixels, pixel for pixel the
# menu icons of assets/desktop/icons/. The window manager takes the window on with its class,
# and again after the window has been unmapped and mapped.
source "$(dirname "$0")/common.bash"
start_x

# Openbox with a home of its own, so it reads and writes nothing of the user's.
mkdir -p "$WORK/home"
HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_CACHE_HOME=$WORK/home/.cache \
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
trap 'kill_child "$WM_PID"; cleanup' EXIT
await "openbox managing the screen" 30 \
    eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'

start_game "$SOURCE_DIR"

# property NAME: the value of the window's property NAME, as xprop prints it after " = ".
property() {
    xprop -id "$WINDOW" "$1" | sed -n 's/^[^=]* = //p'
}

class=$(property WM_CLASS)
[ "$class" = '"fumora", "Fumora"' ] || fail "WM_CLASS is '$class'"
entry_class=$(sed -n 's/^StartupWMClass=//p' "$SOURCE_DIR/assets/desktop/fumora.desktop.in")
[ "\"$entry_class\"" = "${class#*, }" ] ||
    fail "the menu entry's StartupWMClass '$entry_class' is not the window's class $class"
[ "$(property _NET_WM_PID)" = "$GAME_PID" ] ||
    fail "_NET_WM_PID is '$(property _NET_WM_PID)', the game is $GAME_PID"
[ "$(property WM_CLIENT_MACHINE)" = "\"$(uname -n)\"" ] ||
    fail "WM_CLIENT_MACHINE is '$(property WM_CLIENT_MACHINE)', not $(uname -n)"

# The icons, as decimal ARGB numbers: width, height, pixels, then the next icon.
xprop -id "$WINDOW" -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON | sed -n 's/^[^=]* = //p' |
    tr -d ' ' | tr ',' '\n' >"$WORK/icon.txt"
[ -s "$WORK/icon.txt" ] || fail "the window has no _NET_WM_ICON"
# The menu icon of that size, with the same numbers: alpha, red, green, blue in one.
icon_numbers() {
    local size=$1
    echo "$size"
    echo "$size"
    convert "$SOURCE_DIR/assets/desktop/icons/${size}x${size}/io.github.fumora.fumora.png" \
        -depth 8 rgba:- | od -An -v -tu1 -w4 |
        awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
}
: >"$WORK/expected-icon.txt"
for size in 32 64; do icon_numbers "$size" >>"$WORK/expected-icon.txt"; done
if ! cmp -s "$WORK/icon.txt" "$WORK/expected-icon.txt"; then
    fail "_NET_WM_ICON is not the 32 and 64 px menu icons: $(head -n 2 "$WORK/icon.txt" | tr '\n' 'x')..., $(wc -l <"$WORK/icon.txt") numbers, $(diff "$WORK/icon.txt" "$WORK/expected-icon.txt" | grep -c '^<') differ"
fi

# Openbox notes the class it read when it took the window on.
managed_as_fumora() {
    [ "$(property _OB_APP_CLASS)" = '"Fumora"' ]
}
await "openbox taking the window on as class Fumora" 30 managed_as_fumora

# Unmapped, the window leaves the window manager; mapped again it is taken on afresh, and
# still carries its class, process and icon.
xprop -id "$WINDOW" -remove _OB_APP_CLASS
xdotool windowunmap --sync "$WINDOW"
xdotool windowmap --sync "$WINDOW"
await "openbox taking the window on again as class Fumora" 30 managed_as_fumora
[ "$(property WM_CLASS)" = "$class" ] || fail "after a map WM_CLASS is '$(property WM_CLASS)'"
[ "$(property _NET_WM_PID)" = "$GAME_PID" ] || fail "after a map _NET_WM_PID is gone"
xprop -id "$WINDOW" -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON | sed -n 's/^[^=]* = //p' |
    tr -d ' ' | tr ',' '\n' | cmp -s - "$WORK/expected-icon.txt" || fail "after a map the icon differs"
expect_running

xdotool windowactivate --sync "$WINDOW" key Escape
expect_exit 0
echo "identity: ok"
