// Benchmarks of the game at its busiest: frames against hand-written GL loops, rules cost per
// update, heap allocations per frame, mid-play texture loads, the time to the first swap and the
// frame that enters the game. One mode per benchmark, each in its own file.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace bench;

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: fumora_bench frame [--frames N] [--warmup N] [--csv FILE] [--letterbox 0|1]\n"
        "       fumora_bench rules [--updates N]   (under callgrind)\n"
        "       fumora_bench alloc [--frames N]\n"
        "       fumora_bench textures\n"
        "       fumora_bench startup [--rounds N] [--game BIN] [--minimal BIN] "
        "[--fair BIN] [--shim SO]\n"
        "       fumora_bench entry [--rounds N]\n"
        "       fumora_bench soundcheck [--rounds N]\n"
        "Run from the repository root, so ./img and ./sounds are found.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string mode = argv[1];
    int result = 0;
    if (mode == "frame") {
        result = frameBenchmark(
            argInt(argc, argv, "--frames", 300), argInt(argc, argv, "--warmup", WARMUP_FRAMES),
            argText(argc, argv, "--csv", nullptr), argInt(argc, argv, "--letterbox", 1) != 0);
    } else if (mode == "rules") {
        result = rulesBenchmark(argInt(argc, argv, "--updates", 25));
    } else if (mode == "alloc") {
        result = allocationBenchmark(argInt(argc, argv, "--frames", 30));
    } else if (mode == "textures") {
        result = textureBenchmark();
    } else if (mode == "startup") {
        result = startupBenchmark(argInt(argc, argv, "--rounds", 15),
                                  argText(argc, argv, "--game", FUMORA_GAME_BINARY),
                                  argText(argc, argv, "--minimal", FUMORA_MINIMAL_BINARY),
                                  argText(argc, argv, "--fair", FUMORA_FAIR_BINARY),
                                  argText(argc, argv, "--shim", FUMORA_FIRST_SWAP_SHIM));
    } else if (mode == "entry") {
        result = entryBenchmark(argInt(argc, argv, "--rounds", 15));
    } else if (mode == "soundcheck") {
        result = soundCheckBenchmark(argInt(argc, argv, "--rounds", 20));
    } else if (mode == "entry-once") {
        result = entryOnce();
    } else {
        return usage();
    }
    std::fflush(stdout);
    // Straight out: the game's static clean-up (sound library, cache) is not what is measured.
    std::_Exit(result);
}
