#!/usr/bin/env bash
# The game's own options, with no display at all: --version and --help answer and exit 0, a
# wrong option gets one line on stderr and status 2, and GLUT's own options still reach GLUT.
source "$(dirname "$0")/common.bash"
unset DISPLAY

# run ARGS...: runs the game, leaving its status in STATUS and its output in OUT and ERR.
run() {
    STATUS=0
    "$GAME_BINARY" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null || STATUS=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}

version=$(sed -n 's/^project(Fumora VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
run --version
[ "$STATUS" -eq 0 ] && [ "$OUT" = "fumora $version" ] && [ -z "$ERR" ] ||
    fail "--version: status $STATUS, out '$OUT', err '$ERR'"

run --help
[ "$STATUS" -eq 0 ] && [ -z "$ERR" ] || fail "--help: status $STATUS, err '$ERR'"
for text in "Usage: fumora" "Space" "Esc" "img/" "sounds/" "share/games/fumora" "$SOURCE_DIR" \
    "--fps N" "--vsync" "--version" "  --  " "P, Pause" "F11, Alt+Enter" "M " "Start"; do
    grep -qF -- "$text" "$WORK/out" || fail "--help does not mention '$text': $OUT"
done

# Wrong options: nothing on stdout, one line on stderr naming the fault, status 2, no window.
#   arguments                 | the stderr line names
wrong=(
    "--bogus                    | '--bogus'"
    "--fps                      | --fps needs a number"
    "--fps 29                   | '29'"
    "--fps 1001                 | '1001'"
    "--fps=60x                  | '60x'"
    "--fps abc                  | 'abc'"
    "-geometry 10x10 --vsync=on | '--vsync=on'"
)
for row in "${wrong[@]}"; do
    args=${row%%|*}
    expected=${row#*| }
    # shellcheck disable=SC2086
    run $args
    lines=$(wc -l <"$WORK/err")
    [ "$STATUS" -eq 2 ] && [ -z "$OUT" ] && [ "$lines" -eq 1 ] ||
        fail "$args: status $STATUS, out '$OUT', err '$ERR'"
    grep -qF -- "$expected" "$WORK/err" || fail "$args: stderr '$ERR' does not name $expected"
done

# A good --fps and GLUT's -display both pass: GLUT then reports the display it could not open.
run --fps 60 -display nowhere:7
[ "$STATUS" -ne 0 ] && [ "$STATUS" -ne 2 ] || fail "-display: status $STATUS, err '$ERR'"
grep -qF "nowhere:7" "$WORK/err" || fail "GLUT did not get -display: '$ERR'"
# After --, nothing is the game's: a word like an option of ours, or an unknown one, goes to GLUT
# with the rest instead of being refused.
run --fps 60 -- --bogus --fps -display nowhere:8
[ "$STATUS" -ne 0 ] && [ "$STATUS" -ne 2 ] || fail "after --: status $STATUS, err '$ERR'"
grep -qF "nowhere:8" "$WORK/err" || fail "GLUT did not get -display after --: '$ERR'"
echo "options: ok"
