// The benchmark modes of fumora_bench, one file each; every one prints "result KEY VALUE" lines
// and gives the process's exit status.
#pragma once

namespace bench {

// frame: the busiest moment of play and the hardest scene, drawn by the game and by hand-written
// GL loops, alternated frame by frame, and the busiest moment in a letterboxed window, with and
// without its bands (bench/frame.cpp).
int frameBenchmark(int frames, int warmupFrames, const char* csvPath, bool letterbox);

// rules: one callgrind dump per update of the rules alone (bench/rules.cpp).
int rulesBenchmark(int updates);

// alloc: heap allocations per steady frame (bench/alloc.cpp).
int allocationBenchmark(int frames);

// textures: the first load of each mid-play picture (bench/textures.cpp).
int textureBenchmark();

// startup: exec to the first swap of the game and of its baselines (bench/startup.cpp).
int startupBenchmark(int rounds, const char* game, const char* minimal, const char* fair,
                     const char* shim);

// entry: the frame that enters the game, each in a fresh process, and the one run it makes of
// itself (bench/entry.cpp).
int entryBenchmark(int rounds);
int entryOnce();

// soundcheck: the check of the tune before decoding, against a scan of every byte
// (bench/soundcheck.cpp).
int soundCheckBenchmark(int rounds);

} // namespace bench
