#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal Release build and one
# with AddressSanitizer and UndefinedBehaviorSanitizer. Window tests need an X server: without
# one, a private Xvfb is started for the run (Mesa's software renderer draws into it). Then the
# Windows leg: the game cross-built with mingw-w64 and tested under Wine (FUMORA_WINDOWS=0 leaves
# it out). Last the web leg: the game built with emscripten and tested under node and in headless
# Chromium (FUMORA_WEB=0 leaves it out); its libraries build beside the Windows leg.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run test
jobs=$(nproc)

# The format first: it takes a second, and a misformatted line fails the run before any build.
echo "== format"
(cd "$root" && git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' |
    xargs -0 clang-format --dry-run --Werror)

source "$root/tools/xvfb.bash"
ensure_display
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy

run_suite() {
    local dir=$1; shift
    echo "== $dir: configure and build"
    # Any compiler warning fails the run.
    cmake -S "$root" -B "$root/$dir" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
    cmake --build "$root/$dir" -j "$jobs"
    echo "== $dir: tests"
    (cd "$root/$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300)
}

# Options are given in full: tools/run.sh shares build/ and configures it without tests.
run_suite build -DCMAKE_BUILD_TYPE=Release -DFUMORA_TESTS=ON -DFUMORA_BENCH=ON

# Mesa, X and the GL dispatch libraries keep allocations until exit; only those are suppressed.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
run_suite build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUMORA_SANITIZE=ON -DFUMORA_TESTS=ON \
    -DFUMORA_BENCH=OFF

# The web libraries build beside the Windows leg: a cold build of either is mostly configure
# scripts and checks, one process at a time, so on a small machine the two side by side take
# little longer than the Windows leg alone. tools/web.sh then finds them in its cache.
web_libs_pid=""
if [ "${FUMORA_WEB:-1}" != 0 ]; then
    "$root/tools/install-deps.sh" run test web
    web_libs_log=$(mktemp)
    # In a process group of its own, so that a failed Windows leg stops it and its compilers.
    setsid "$root/tools/web-libs.sh" >/dev/null 2>"$web_libs_log" &
    web_libs_pid=$!
fi

if [ "${FUMORA_WINDOWS:-1}" != 0 ]; then
    if ! { "$root/tools/windows.sh" && "$root/tools/windows-test.sh"; }; then
        [ -z "$web_libs_pid" ] || kill -- "-$web_libs_pid" 2>/dev/null || true
        exit 1
    fi
fi

if [ "${FUMORA_WEB:-1}" != 0 ]; then
    echo "== build-web: the libraries (built beside the Windows leg)"
    status=0
    wait "$web_libs_pid" || status=$?
    web_libs_pid=""
    cat "$web_libs_log"
    rm -f "$web_libs_log"
    [ "$status" = 0 ] || { echo "the web libraries did not build" >&2; exit 1; }
    "$root/tools/web.sh"
    "$root/tools/web-test.sh"
fi
