#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench), runs them all and writes the results table
# into docs/performance.md and the frame-time chart to docs/frame-times.png. Without valgrind
# the callgrind figure is skipped with a message.
# Without a display a private Xvfb is started for the run (Mesa's software renderer draws).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run bench
build="$root/build-bench"
out="$build/results"
python=/usr/bin/python3

source "$root/tools/xvfb.bash"
# Large enough for the frame benchmark's letterboxed 1920 by 1080 window.
ensure_display 1920x1200x24
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy

echo "== configure and build (Release, $build)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFUMORA_TESTS=OFF -DFUMORA_BENCH=ON \
    >/dev/null
cmake --build "$build" --target fumora_bench -j "$(nproc)" >/dev/null
bench="$build/bench/fumora_bench"
rm -rf "$out"
mkdir -p "$out/callgrind"
# The game finds ./img and ./sounds from here.
cd "$root"

# Only the benchmark's "result key value" lines; the game's console lines are dropped.
results() { grep '^result ' || true; }

echo "== frame: LP_NUM_THREADS=2"
LP_NUM_THREADS=2 "$bench" frame --frames 300 --csv "$out/frames-2.txt" | results \
    >"$out/frame-2.txt"
echo "== frame: default renderer threads"
env -u LP_NUM_THREADS "$bench" frame --frames 300 --csv "$out/frames-default.txt" | results \
    >"$out/frame-default.txt"

# How many draws each way of drawing hands the renderer, counted where Mesa's state tracker
# passes them to the driver (GALLIUM_TRACE records every draw_vbo): one untimed round of each
# scene, no warm-up, so the trace holds exactly one frame per drawer in the order the benchmark
# prints, each starting with its clear.
echo "== frame: draws per frame (GALLIUM_TRACE, one frame each)"
GALLIUM_TRACE="$out/trace.xml" "$bench" frame --frames 1 --warmup 0 --letterbox 0 | results \
    >"$out/trace-frame.txt"
grep -o "method='\(clear\|draw_vbo\)'" "$out/trace.xml" |
    awk '/clear/ { if (n != "") print n; n = 0; next } /draw_vbo/ { n++ } END { print n }' \
        >"$out/draws.txt"
rm -f "$out/trace.xml"

# The callgrind figure needs valgrind, and the benchmark built with its header.
if command -v valgrind >/dev/null && [ -f /usr/include/valgrind/callgrind.h ]; then
    echo "== rules: callgrind, one dump per update"
    valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
        --callgrind-out-file="$out/callgrind/callgrind.out.%p" \
        "$bench" rules --updates 25 2>"$out/callgrind.log" | results >"$out/rules.txt"
else
    echo "== rules: skipped, valgrind or its header is missing (the package valgrind)"
    : >"$out/rules.txt"
fi

echo "== alloc"
"$bench" alloc --frames 30 | results >"$out/alloc.txt"

echo "== textures (5 processes: each load happens once per run)"
for i in 1 2 3 4 5; do
    "$bench" textures | results >"$out/textures-$i.txt"
done

echo "== startup (exec to first swap, 15 rounds, with and without Mesa's shader cache)"
"$bench" startup --rounds 15 | results >"$out/startup.txt"

echo "== entry (the frame that enters the game, 15 runs each without and with SDL_AUDIODRIVER)"
"$bench" entry --rounds 15 | results >"$out/entry.txt"

echo "== soundcheck (the tune's check before decoding vs a look at every byte, best of 20)"
"$bench" soundcheck --rounds 20 | results >"$out/soundcheck.txt"

echo "== table and chart"
"$python" - "$out" "$root/docs/performance.md" <<'PY'
import glob, os, re, statistics, subprocess, sys, datetime

out, doc = sys.argv[1], sys.argv[2]

def read(path):
    values = {}
    for line in open(path):
        _, key, value = line.split(None, 2)
        values[key] = value.strip()
    return values

frame2, frameDefault = read(f"{out}/frame-2.txt"), read(f"{out}/frame-default.txt")
# Draws per frame: one line per drawer frame in the trace, busiest scene first.
drawers = read(f"{out}/trace-frame.txt")["frame_drawers"].split()
draws = [int(line) for line in open(f"{out}/draws.txt") if line.strip()]
if len(draws) != 2 * len(drawers):
    sys.exit(f"the trace has {len(draws)} frames, not {2 * len(drawers)}")
drawCount = {("busiest", d): draws[i] for i, d in enumerate(drawers)}
drawCount.update({("hardest", d): draws[len(drawers) + i] for i, d in enumerate(drawers)})
rules, alloc, startup = read(f"{out}/rules.txt"), read(f"{out}/alloc.txt"), read(f"{out}/startup.txt")
entry = read(f"{out}/entry.txt")
soundcheck = read(f"{out}/soundcheck.txt")
textures = [read(p) for p in sorted(glob.glob(f"{out}/textures-*.txt"))]

# One callgrind dump per update, named by the trigger the benchmark gave it.
counts = {"busiest": [], "sparse": []}
for path in glob.glob(f"{out}/callgrind/callgrind.out.*"):
    text = open(path).read()
    trigger = re.search(r"^desc: Trigger: Client Request: (\w+)", text, re.M)
    summary = re.search(r"^summary: (\d+)", text, re.M)
    if trigger and summary and trigger.group(1) in counts:
        counts[trigger.group(1)].append(int(summary.group(1)))
callgrind = bool(rules)
for kind, values in counts.items():
    if callgrind and not values:
        sys.exit(f"no callgrind dumps for the {kind} updates")

cpu = "unknown"
for line in open("/proc/cpuinfo"):
    if line.startswith("model name"):
        cpu = line.split(":", 1)[1].strip()
        break
nproc = os.cpu_count()
load = open("/proc/loadavg").read().split()[0]
today = datetime.date.today().isoformat()

def f(v, digits=2):
    return f"{float(v):.{digits}f}"

def verdict(ok):
    return "met" if ok else "**missed**"

rows = []
def row(what, value, baseline, ratio, target, ok):
    rows.append(f"| {what} | {value} | {baseline} | {ratio} | {target} | {verdict(ok) if ok is not None else ''} |")

for label, fr in (("LP_NUM_THREADS=2", frame2), ("default threads", frameDefault)):
    for scene, name in (("busiest", "busiest moment of play"), ("hardest", "hardest scene")):
        g = fr[f"{scene}_game_p50_ms"]
        r = float(fr[f"{scene}_design_p50_ratio"])
        row(f"{name} p50 vs the design's own calls, {label}", f(g) + " ms",
            f(fr[f'{scene}_design_p50_ms']) + " ms", f(r) + "x", "(floor of the design)", None)
        for base, what, target, limit in (("careful", "careful loop", "≤ 1.15x", 1.15),
                                          ("plain", "plain loop", "≤ 1.15x", 1.15)):
            r = float(fr[f"{scene}_{base}_p50_ratio"])
            row(f"{name} p50 vs {what}, {label}", f(g) + " ms", f(fr[f'{scene}_{base}_p50_ms']) + " ms",
                f(r) + "x", target, r <= limit)
        r = float(fr[f"{scene}_careful_p99_ratio"])
        row(f"{name} p99 vs careful loop, {label}", f(fr[f'{scene}_game_p99_ms']) + " ms",
            f(fr[f'{scene}_careful_p99_ms']) + " ms", f(r) + "x", "≤ 1.3x", r <= 1.3)
        row(f"... careful loop with one glDrawArrays per quad, {label}", f(g) + " ms",
            f(fr[f'{scene}_per_draw_p50_ms']) + " ms", f(fr[f'{scene}_per_draw_p50_ratio']) + "x",
            "(diagnostic)", None)
        row(f"... plain loop also drawing the faded-out puffs, {label}", f(g) + " ms",
            f(fr[f'{scene}_with_faded_p50_ms']) + " ms", f(fr[f'{scene}_with_faded_p50_ratio']) + "x",
            "(diagnostic)", None)
        if scene == "busiest":
            r = float(fr["letterbox_p50_ratio"])
            row(f"busiest moment, letterboxed {fr['letterbox_window']} window (view {fr['letterbox_view']}) "
                f"vs the same view without its bands, {label}", f(fr['letterbox_game_p50_ms']) + " ms",
                f(fr['letterbox_view_only_p50_ms']) + " ms", f(r) + "x", "(reported: the bands' cost)", None)

if callgrind:
    b, s = counts["busiest"], counts["sparse"]
    row("rules: instructions per busiest update (mean)", f"{statistics.mean(b):,.0f}", "", "", "< 500,000",
        statistics.mean(b) < 500000)
    row("rules: per busiest update, median / max", f"{statistics.median(b):,.0f} / {max(b):,}", "", "", "", None)
    row("rules: per update, one evil cloud and no chains (median)", f"{statistics.median(s):,.0f}", "", "",
        "(reference)", None)
    row("busiest update vs sparse update (medians)", "", "", f(statistics.median(b) / statistics.median(s), 1) + "x",
        "", None)
else:
    row("rules: instructions per update", "skipped: no valgrind", "", "", "< 500,000", None)

per = float(alloc['alloc_per_frame'])
puffs = float(alloc['alloc_puffs_per_frame'])
other = float(alloc['alloc_other_per_frame'])
row("operator new per steady frame", f(per, 3), "", "", "", None)
row("... of which puffs", f(puffs, 3), "", "", "", None)
row("... of which anything else", f(other, 3), "", "", "0", other == 0)
row("malloc, calloc and realloc per steady frame (any library)", f(alloc['malloc_per_frame'], 3), "", "",
    "(reported)", None)

g, m, fair = (float(startup[f'startup_{k}_p50_ms']) for k in ("game", "minimal", "fair"))
gc, mc, fc = (float(startup[f'startup_{k}_cold_p50_ms']) for k in ("game", "minimal", "fair"))
row("start-up, warm shader cache: exec to first swap, p50, vs fair baseline (same window, state and splash)",
    f(g, 1) + " ms", f(fair, 1) + " ms", f(g / fair) + "x", "≤ 1.15x", g / fair <= 1.15)
row("start-up, cold shader cache (MESA_SHADER_CACHE_DISABLE=true), vs cold fair baseline", f(gc, 1) + " ms",
    f(fc, 1) + " ms", f(gc / fc) + "x", "≤ 1.15x", gc / fc <= 1.15)
row("start-up, warm, vs minimal program (a window that only clears)", f(g, 1) + " ms", f(m, 1) + " ms",
    f(g / m) + "x", "(reported)", None)
row("start-up, cold, vs cold minimal program", f(gc, 1) + " ms", f(mc, 1) + " ms", f(gc / mc) + "x",
    "(reported)", None)
mt = float(startup['startup_minimal_textured_p50_ms'])
ml = float(startup['startup_minimal_game_libraries_p50_ms'])
row("... minimal program drawing one textured 1024² quad, warm", f(mt, 1) + " ms", f(m, 1) + " ms",
    f(mt / m) + "x", "(diagnostic)", None)
row("... minimal program loading the game's libraries, warm", f(ml, 1) + " ms", f(m, 1) + " ms",
    f(ml / m) + "x", "(diagnostic)", None)

eu, ed, er = float(entry['entry_unset_p50_ms']), float(entry['entry_dummy_p50_ms']), float(entry['entry_p50_ratio'])
row("entry frame, SDL_AUDIODRIVER unset (no sound device here) vs set to dummy", f(eu, 1) + " ms",
    f(ed, 1) + " ms", f(er) + "x", "≤ 1.2x", er <= 1.2)
tr = float(entry['entry_title_ratio'])
row("longest title frame while the pads' SDL starts vs the longest after it (game loop passes)",
    f(entry['entry_title_during_p50_ms']) + " ms", f(entry['entry_title_after_p50_ms']) + " ms",
    f(tr) + "x", "≤ 2x", tr <= 2.0)
row("... the pads' start, beside the frames (from its second loop pass to its end)",
    f(entry['entry_pad_start_p50_ms']) + " ms", "", "", "(diagnostic)", None)

sr = float(soundcheck['soundcheck_ratio'])
row("check of the 2.2 MB tune before decoding (frame to frame) vs a look for a header at every byte",
    f(soundcheck['soundcheck_walk_ms'], 3) + " ms", f(soundcheck['soundcheck_scan_ms'], 3) + " ms",
    f(sr) + "x", "(diagnostic)", None)

splash = [float(t['texture_splash_first_ms']) for t in textures]
row("splash load at start-up (first picture, starts DevIL), median of 5", f(statistics.median(splash)) + " ms",
    "", "", "(diagnostic)", None)
title = statistics.median(float(t['texture_title_frame_ms']) for t in textures)
for key, name in (("puff", "puff"), ("blow_face", "blowing face"), ("hurt_face", "hurt face")):
    v = [float(t[f'texture_{key}_ms']) for t in textures]
    share = [float(t[f'texture_{key}_frames']) for t in textures]
    row(f"mid-play load: {name}, median / max of 5, vs a title frame in the same process",
        f"{statistics.median(v):.3f} / {max(v):.3f} ms", f(title) + " ms",
        f"{statistics.median(share):.3f} / {max(share):.3f}", "≤ 0.25", max(share) <= 0.25)
v = [float(t['texture_paused_ms']) for t in textures]
share = [float(t['texture_paused_frames']) for t in textures]
row("paused picture (1024² PNG), read on entering play: median / max of 5, vs a title frame",
    f"{statistics.median(v):.3f} / {max(v):.3f} ms", f(title) + " ms",
    f"{statistics.median(share):.2f} / {max(share):.2f}", "(reported: part of the entry frame)", None)

scene = (f"Busiest moment of play: frame {frame2['busiest_frame']} of play at 20 ms per frame, third wave, "
         f"{frame2['busiest_clouds']} evil clouds, {frame2['busiest_chains']} chains, "
         f"{frame2['busiest_puffs']} puffs: {frame2['busiest_quads']} quads, {frame2['busiest_visible_quads']} of them "
         f"with non-zero opacity. Hardest scene: {frame2['hardest_clouds']} evil clouds, "
         f"{frame2['hardest_chains']} chains of {frame2['hardest_chain_puffs_min']} to "
         f"{frame2['hardest_chain_puffs_max']} puffs ({frame2['hardest_puffs']} puffs): "
         f"{frame2['hardest_quads']} quads, {frame2['hardest_visible_quads']} of them with non-zero opacity.")
names = {"game": "game", "design": "design's calls", "careful": "careful loop",
         "per_draw": "one glDrawArrays per quad", "plain": "plain loop",
         "with_faded": "plain loop with the faded-out puffs"}
drawLine = "Draws per frame, as Mesa hands them to llvmpipe (`GALLIUM_TRACE`): " + "; ".join(
    f"{scene}: " + ", ".join(f"{names[d]} {drawCount[(scene, d)]}" for d in drawers)
    for scene in ("busiest", "hardest")) + "."
table = "\n".join([
    f"Run of {today} on {nproc} CPUs ({cpu}), load average {load} at the end of the run.",
    "",
    scene,
    "",
    drawLine,
    "",
    "| figure | Fumora | baseline | ratio / difference | target | |",
    "|---|---|---|---|---|---|",
    *rows,
])

text = open(doc).read()
start, end = "<!-- results: written by tools/bench.sh -->", "<!-- end of results -->"
before, rest = text.split(start, 1)
_, after = rest.split(end, 1)
open(doc, "w").write(f"{before}{start}\n{table}\n{end}{after}")
print(table)
PY

gnuplot <<GP
set terminal pngcairo size 1200,800 font "DejaVu Sans,10" noenhanced
set output "$root/docs/frame-times.png"
set multiplot layout 2,2 title "Frame time, drawn and swapped under Xvfb (Mesa llvmpipe): game vs hand-written GL loops, alternated"
set xlabel "frame"
set ylabel "frame time (ms)"
set key top right
set grid
do for [t in "2 default"] {
    do for [scene = 0:1] {
        set title sprintf("%s, LP_NUM_THREADS=%s", scene == 0 ? "busiest moment of play" : "hardest scene", t)
        plot sprintf("$out/frames-%s.txt", t) index scene using 1:2 with lines lw 1 title "game (onDisplay)", \
             "" index scene using 1:3 with lines lw 1 title "the design's own calls", \
             "" index scene using 1:4 with lines lw 1 title "careful loop", \
             "" index scene using 1:6 with lines lw 1 title "plain loop (no caches)"
    }
}
unset multiplot
GP
echo "== wrote docs/performance.md and docs/frame-times.png (raw figures in $out)"
