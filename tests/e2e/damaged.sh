#!/usr/bin/env bash
# Damaged pictures and sounds: each file of img/ and sounds/ in turn missing, empty, cut short,
# random bytes, a folder, a FIFO, a link to /dev/zero, or a small file whose header claims a
# huge picture (PNG: 65535 by 65535; JPEG: 65500 by 65500, behind a junk byte, a stuffed zero
# or an empty APP1 segment, each of which the decoder skips on its way to the size), and for
# sounds a WAV whose header claims 3 GiB of samples (in a sparse file that long, and in one of
# 4 kB) or an MP3 of an hour in 3.6 MB. Every case
# starts the real game in a folder of its own with only that file damaged, drives it to where
# the file is loaded and used, expects the console lines of a file that cannot be loaded, and a
# game that plays on and ends on Esc with status 0. A sound cut short is the one exception: its
# decoder keeps the whole part, and it plays.
# The table ends with hostile surroundings rather than files: a data folder planted where any
# user may write (refused, with one line on stderr), --help and --version written into a full
# disk (a write error and status 1), and the window destroyed or its connection killed by
# another X client in play (the normal clean exit, status 0).
# DAMAGED_ONLY=REGEX runs the matching cases only (e.g. "shot.png fifo"). DAMAGED_END=1 adds
# the lose picture, which needs a lost game: about a minute of play per case. The win picture
# is left out: only a won game shows it, which takes minutes of aimed play.
# The script runs in a process group of its own (made here when it is not one already), and
# at its end signals that group: its workers, their games and X servers, and nothing else.
own_stat=$(cat /proc/$$/stat)
# The group is the third field after the command name, which is in parentheses.
if [ "$(awk '{ print $3 }' <<<"${own_stat##*)}")" != $$ ]; then
    exec setsid bash "$0" "$@"
fi
source "$(dirname "$0")/common.bash"

# Each picture and sound, how far the game must be driven for it to be loaded and used, and
# for sounds the name the bank reports it by and the word of its load line.
#   start: the splash; instructions: Space; game: Space twice;
#   play: then Space held (blows, hits, and the first hurt at the end of the 6 s recovery).
PICTURES="splash.jpg start
instructions.jpg instructions
bg.jpg game
bgclouds.png game
cloud_normal.png game
evilcloud.png game
shot.png play
cloud_shoot.png play
cloud_die.png play"
[ "${DAMAGED_END:-0}" = 1 ] && PICTURES+=$'\nlose.jpg lose'
SOUNDS="happydays.mp3 game bg Sound
levelstart.wav game levelstart loop
blow2.wav play blow loop
good.wav play good loop
hurt.wav play hurt loop"
DAMAGES="missing empty truncated random folder fifo zero"
# Hostile files that the checks must stop before a decoder sees them, each tried on one file of
# its format: JPEGs that the two picture decoders took differently (grey with alpha, CMYK,
# YCCK) and one of 2,000 scans; PNGs with 40 MB of compressed text, or an image chunk claiming
# 944 MB past the end; an MP3 behind an ID3 tag whose frame lies about its size (it crashed
# SDL_mixer's tag reader), a tracker module behind a layer II header (SDL_mixer's module
# decoder took it), under an MP3's name and a WAV's; a WAV of 1 Hz.
declare -A HOSTILE=([splash.jpg]="two-components cmyk ycck scans" [bgclouds.png]="texts past-end"
    [happydays.mp3]="id3 module" [blow2.wav]="id3 module slow")

# How long each stage may take to show the expected lines, in seconds on an idle machine
# (deadline_seconds stretches them on a loaded one).
declare -A STAGE_LIMIT=([start]=20 [instructions]=20 [game]=30 [play]=40 [lose]=200)

# The crafted files: small, so none is kept in the repository.
CRAFT="$(dirname "$0")/craft.py"

damage() {
    local file=$1 how=$2 size
    size=$(stat -c %s "$file")
    case $how in
    missing) rm "$file" ;;
    empty) : >"$file" ;;
    truncated) head -c $((size / 2)) "$file" >"$file.part" && mv "$file.part" "$file" ;;
    random) head -c 4096 /dev/urandom >"$file" ;;
    folder) rm "$file" && mkdir "$file" ;;
    fifo) rm "$file" && mkfifo "$file" ;;
    zero) rm "$file" && ln -s /dev/zero "$file" ;;
    oversized) python3 "$CRAFT" png-oversized "$file" ;;
    junk | stuffed | empty-app1) python3 "$CRAFT" "jpeg-$how" "$file" ;;
    huge | lying) python3 "$CRAFT" "${file##*.}-$how" "$file" ;;
    two-components | cmyk | ycck | scans) python3 "$CRAFT" "jpeg-$how" "$file" ;;
    texts | past-end) python3 "$CRAFT" "png-$how" "$file" ;;
    id3 | module) python3 "$CRAFT" "mp3-$how" "$file" ;;
    slow) python3 "$CRAFT" wav-slow "$file" ;;
    esac
}

# The lines the game must print for a damaged file: for a picture its failure line, for a
# sound its load line and, at its first use, the two lines of a sound without a sample (only
# the load line for a sound cut short).
expected_lines() {
    if [ "$1" = img ]; then
        echo "Couldn't load texture ./img/$2"
    elif [ "$5" = truncated ]; then
        echo "Loaded $4 $3"
    else
        printf 'Loaded %s %s\nERROR: No sample associated with %s\nERROR: Sample %s not found\n' \
            "$4" "$3" "$3" "$3"
    fi
}

# Whether the expected lines are all in the output, each block of them in order and adjacent.
has_lines() {
    local expected=$1 out=$2 first rest
    first=$(head -n 1 <<<"$expected")
    rest=$(tail -n +2 <<<"$expected")
    grep -qxF "$first" "$out" || return 1
    [ -z "$rest" ] && return 0
    grep -xF -A2 "ERROR: No sample associated with ${first##* }" "$out" | tail -n +2 |
        head -n 1 | grep -qxF "$(tail -n 1 <<<"$expected")"
}

# wait_for_line PATTERN OUT LIMIT PID: waits for a line of OUT matching PATTERN while the game
# PID runs; on failure WAIT_PROBLEM says what did not happen.
wait_for_line() {
    local pattern=$1 out=$2 pid=$4
    if ! wait_for "the console line '$pattern'" "$3" \
        eval 'grep -q "$pattern" "$out" || ! kill -0 "$pid" 2>/dev/null'; then
        WAIT_PROBLEM="$WAITED_FOR did not happen"
        return 1
    fi
    grep -q "$pattern" "$out" && return 0
    WAIT_PROBLEM="the game ended ($(end_of "$pid")) before the console line '$pattern'"
    return 1
}

# The game has taken the events sent before: it answers a resize to 800 by 500 by asking for
# 4:3 again. Prints what went wrong otherwise.
answers() {
    local window=$1 pid=$2
    xdotool windowsize "$window" 800 500
    wait_for "the game keeping 4:3 after a resize" 30 eval \
        '[ "$(xdotool getwindowgeometry "$window" 2>/dev/null | awk "/Geometry/ {print \$2}")" = 800x600 ] ||
        ! kill -0 "$pid" 2>/dev/null' || { echo "$WAITED_FOR did not happen"; return 1; }
}

# Runs one case on the current display; prints nothing and returns 0 when it holds, or prints
# what went wrong.
run_case() {
    local folder=$1 file=$2 stage=$3 how=$4 name=${5:-} word=${6:-}
    local dir="$WORK/case-$folder-$file-$how" pid window expected status=0
    mkdir -p "$dir"
    cp -r "$SOURCE_DIR/img" "$SOURCE_DIR/sounds" "$dir"
    damage "$dir/$folder/$file" "$how"
    expected=$(expected_lines "$folder" "$file" "$name" "$word" "$how")

    (cd "$dir" && exec "$GAME_BINARY" >"$dir/stdout" 2>"$dir/stderr") &
    pid=$!
    # The splash's line, loaded or not, comes once the window is made; then it is on screen.
    local ok=1 limit=${STAGE_LIMIT[$stage]} problem="" WAIT_PROBLEM=""
    wait_for_line "splash.jpg" "$dir/stdout" "$limit" "$pid" || ok=0
    if [ $ok = 1 ] && ! window=$(game_window); then
        kill_child "$pid"
        echo "$WAITED_FOR did not happen"
        return 1
    fi
    if [ $ok = 1 ] && [ "$stage" != start ]; then
        xdotool key space
        wait_for_line "instructions.jpg" "$dir/stdout" "$limit" "$pid" || ok=0
    fi
    if [ $ok = 1 ] && [ "$stage" != start ] && [ "$stage" != instructions ]; then
        xdotool key space
        wait_for_line "evilcloud.png" "$dir/stdout" "$limit" "$pid" || ok=0
    fi
    if [ $ok = 1 ] && { [ "$stage" = play ] || [ "$stage" = lose ]; }; then
        xdotool keydown space
    fi
    if [ $ok = 1 ] && [ "$folder/$how" = sounds/truncated ] && [ "$stage" = play ]; then
        # By the first hurt the player has blown and the hurt sound has played.
        wait_for_line "cloud_die.png" "$dir/stdout" "$limit" "$pid" || ok=0
    elif [ $ok = 1 ]; then
        wait_for "the expected lines" "$limit" \
            eval 'has_lines "$expected" "$dir/stdout" || ! kill -0 "$pid" 2>/dev/null' || true
    fi
    xdotool keyup space
    # Still playing after that: the game answers what is sent next.
    if [ $ok = 0 ]; then
        problem=$WAIT_PROBLEM
    elif ! kill -0 "$pid" 2>/dev/null; then
        problem="the game ended early ($(end_of "$pid"))"
    elif ! problem=$(answers "$window" "$pid"); then
        :
    elif ! kill -0 "$pid" 2>/dev/null; then
        problem="the game ended early ($(end_of "$pid"))"
    elif ! has_lines "$expected" "$dir/stdout"; then
        problem="expected lines missing: $(tr '\n' '|' <<<"$expected")"
    elif [ "$folder/$how" = sounds/truncated ] && grep -q "ERROR: .* $name\b" "$dir/stdout"; then
        problem="the sound cut short did not play"
    elif [ "$folder" = img ] && grep -qxF "Loaded texture ./img/$file" "$dir/stdout"; then
        problem="the damaged picture was reported as loaded"
    elif [ "$folder" = img ] && [ "$(grep -cxF "$expected" "$dir/stdout")" != 1 ]; then
        problem="the failure line appears more than once"
    fi
    xdotool key Escape
    wait_for "the end after Esc" 60 eval '! kill -0 "$pid" 2>/dev/null' || true
    if kill -0 "$pid" 2>/dev/null; then
        kill_child "$pid" KILL
        problem="${problem:-Esc did not end the game}"
    fi
    wait "$pid" || status=$?
    [ -z "$problem" ] && [ "$status" != 0 ] && problem="exit status $status after Esc"
    if [ -n "$problem" ]; then
        echo "$problem"
        echo "--- game output:"
        cat "$dir/stdout"
        echo "--- game errors:"
        tail -n 20 "$dir/stderr"
        return 1
    fi
    rm -rf "$dir"
}

# The game in play: Space twice, then Space held until the first blow shows the blowing face.
# Prints nothing and returns 0 when it got there, or prints what went wrong.
start_play() {
    local dir=$1 limit=${STAGE_LIMIT[play]}
    wait_for_line "splash.jpg" "$dir/stdout" "$limit" "$PLAY_PID" || { echo "no splash"; return 1; }
    xdotool key space
    wait_for_line "instructions.jpg" "$dir/stdout" "$limit" "$PLAY_PID" ||
        { echo "no instructions"; return 1; }
    xdotool key space
    wait_for_line "evilcloud.png" "$dir/stdout" "$limit" "$PLAY_PID" || { echo "no game"; return 1; }
    xdotool keydown space
    wait_for_line "cloud_shoot.png" "$dir/stdout" "$limit" "$PLAY_PID" || { echo "no blow"; return 1; }
}

# Waits for the game to end and sets ENDED to its status, or to "still running" after the
# deadline (and then ends it).
await_end() {
    local status=0
    ENDED=0
    wait_for "the game's end" 60 eval '! kill -0 "$PLAY_PID" 2>/dev/null' || true
    if kill -0 "$PLAY_PID" 2>/dev/null; then
        kill_child "$PLAY_PID" KILL
        ENDED="still running"
    fi
    wait "$PLAY_PID" || status=$?
    [ "$ENDED" != 0 ] || ENDED=$status
}

# One hostile surrounding; prints nothing and returns 0 when the game handled it, or prints
# what went wrong.
run_setting() {
    local how=$1 dir="$WORK/setting-$1" problem="" status window
    mkdir -p "$dir"
    case $how in
    help-full | version-full)
        status=0
        "$GAME_BINARY" "--${how%-full}" >/dev/full 2>"$dir/stderr" || status=$?
        [ "$status" = 1 ] || problem="exit status $status"
        [ "$(cat "$dir/stderr")" = "fumora: write error: No space left on device" ] ||
            problem="${problem:-stderr: $(cat "$dir/stderr")}"
        ;;
    planted-data)
        # An install under a folder that is, like /tmp, sticky and writable by everyone; the
        # data folder beside it was planted there, with a picture that would crash the game.
        local sticky="$dir/sticky" planted
        mkdir -p "$sticky" && chmod 1777 "$sticky"
        planted="$sticky/share/games/fumora"
        mkdir -p "$sticky/games" "$planted" "$dir/empty"
        cp "$GAME_BINARY" "$sticky/games/fumora"
        cp -r "$SOURCE_DIR/img" "$SOURCE_DIR/sounds" "$planted"
        python3 "$CRAFT" jpeg-junk "$planted/img/splash.jpg"
        (cd "$dir/empty" && exec "$sticky/games/fumora" >"$dir/stdout" 2>"$dir/stderr") &
        PLAY_PID=$!
        game_window >/dev/null || problem="no window"
        wait_for_line "splash.jpg" "$dir/stdout" "${STAGE_LIMIT[start]}" "$PLAY_PID" ||
            problem="${problem:-no splash line}"
        local expected
        expected="fumora: not using the data folder $(realpath "$planted"): $(realpath "$sticky") is writable by other users"
        [ "$(head -n 1 "$dir/stderr")" = "$expected" ] ||
            problem="${problem:-stderr: $(cat "$dir/stderr")}"
        [ "$(readlink "/proc/$PLAY_PID/cwd")" != "$(realpath "$planted")" ] ||
            problem="${problem:-the game went into the planted folder}"
        kill -0 "$PLAY_PID" 2>/dev/null || problem="${problem:-the game ended early}"
        xdotool key Escape
        await_end
        [ "$ENDED" = 0 ] || problem="${problem:-exit status $ENDED after Esc}"
        ;;
    windowclose | windowkill)
        (cd "$SOURCE_DIR" && exec "$GAME_BINARY" >"$dir/stdout" 2>"$dir/stderr") &
        PLAY_PID=$!
        if ! window=$(game_window); then
            problem="no window"
        elif ! problem=$(start_play "$dir"); then
            :
        else
            xdotool "$how" "$window"
            await_end
            [ "$ENDED" = 0 ] || problem="exit status $ENDED after $how"
            ! grep -q "X Error\|X connection" "$dir/stderr" ||
                problem="${problem:-X error on stderr}"
        fi
        xdotool keyup space
        kill_child "$PLAY_PID" KILL
        ;;
    esac
    if [ -n "$problem" ]; then
        echo "$problem"
        echo "--- game output:"
        cat "$dir/stdout" 2>/dev/null || true
        echo "--- game errors:"
        tail -n 20 "$dir/stderr" 2>/dev/null || true
        return 1
    fi
    rm -rf "$dir"
}

# The table: every picture with every damage and the huge headers of its format, every sound
# with every damage, one line per case.
cases() {
    local huge
    while read -r file stage; do
        case $file in
        *.png) huge=oversized ;;
        *.jpg) huge="junk stuffed empty-app1" ;;
        esac
        for how in $DAMAGES $huge ${HOSTILE[$file]:-}; do echo "img $file $stage $how"; done
    done <<<"$PICTURES"
    while read -r file stage name word; do
        case $file in
        *.wav) huge="huge lying" ;;
        *.mp3) huge=huge ;;
        esac
        for how in $DAMAGES $huge ${HOSTILE[$file]:-}; do
            echo "sounds $file $stage $how $name $word"
        done
    done <<<"$SOUNDS"
    for how in planted-data help-full version-full windowclose windowkill; do
        echo "setting $how"
    done
}

# Workers share the table, each on an X server of its own, so the held keys of one game never
# reach another.
workers=${DAMAGED_JOBS:-$(($(nproc) < 4 ? $(nproc) : 4))}
cases | grep -E -- "${DAMAGED_ONLY:-.}" >"$WORK/cases" || fail "no case matches '${DAMAGED_ONLY:-}'"
total=$(wc -l <"$WORK/cases")
trap 'trap "" TERM; kill -TERM -- -$$ 2>/dev/null || true; cleanup' EXIT

worker() {
    local index=$1 line n=0 runner
    start_xvfb 1024x768x24 >/dev/null 2>&1 || { echo "FAIL worker $index: no Xvfb"; return; }
    wait_for "Xvfb answering" 30 eval 'xdpyinfo >/dev/null 2>&1' ||
        { echo "FAIL worker $index: $WAITED_FOR did not happen"; return; }
    xdotool mousemove 400 300
    while read -r line; do
        n=$((n + 1))
        [ $(((n - 1) % workers)) -eq "$index" ] || continue
        runner=run_case
        [ "${line%% *}" = setting ] && runner=run_setting
        # shellcheck disable=SC2086
        if report=$($runner ${line#setting } 2>&1); then
            echo "ok $line"
        else
            echo "FAIL $line: $report"
        fi
    done <"$WORK/cases"
    kill_child "$XVFB_PID"
}

for index in $(seq 0 $((workers - 1))); do
    worker "$index" >"$WORK/results-$index" &
done
wait
cat "$WORK"/results-* >"$WORK/results"
passed=$(grep -c '^ok ' "$WORK/results" || true)
if [ "$passed" -ne "$total" ]; then
    grep -v '^ok ' "$WORK/results" >&2 || true
    fail "$passed of $total damaged-file cases held"
fi
echo "damaged: ok ($total cases)"
