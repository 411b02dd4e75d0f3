// startup: exec to the first swap, of the game and of its baselines.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

namespace {
// The libraries the game links that the minimal GLUT program does not, by their sonames (SDL and
// SDL_mixer are opened only when the game is entered).
constexpr const char* GAME_LIBRARIES = " libIL.so.1 libGLX.so.0";
} // namespace

// startup: exec to first swap of the game, of the minimal GLUT program and of the fair baseline
// (the same window, state and first picture), alternated, with Mesa's shader cache and, cold,
// without it; plus two diagnostic variants of the minimal program. All run with the same
// preloaded shim, which reports the monotonic time at its first swap.
int startupBenchmark(int rounds, const char* game, const char* minimal, const char* fair,
                     const char* shim) {
    const std::vector<std::string> drop = {"LD_PRELOAD", "FUMORA_FIRST_SWAP_FD",
                                           "MESA_SHADER_CACHE_DISABLE"};
    const std::string cold = "MESA_SHADER_CACHE_DISABLE=true";
    struct Program {
        const char* key;
        std::vector<std::string> argv;
        std::string extraPreload;
        bool cold;
        std::vector<double> ms;
    };
    std::vector<Program> programs = {
        {"game", {game}, "", false, {}},
        {"minimal", {minimal}, "", false, {}},
        {"fair", {fair}, "", false, {}},
        {"game_cold", {game}, "", true, {}},
        {"minimal_cold", {minimal}, "", true, {}},
        {"fair_cold", {fair}, "", true, {}},
        {"minimal_textured", {minimal, "--textured"}, "", false, {}},
        // The minimal program made to load the libraries the game links directly (and so
        // everything they pull in): what the game's library set alone costs.
        {"minimal_game_libraries", {minimal}, GAME_LIBRARIES, false, {}}};
    auto runOnce = [&](const Program& p) {
        std::vector<std::string> extra = {std::string("LD_PRELOAD=") + shim + p.extraPreload};
        if (p.cold) {
            extra.push_back(cold);
        }
        long long start = 0;
        const std::string text = runProgram(p.argv, drop, extra, true, start);
        return static_cast<double>(std::atoll(text.c_str()) - start) / 1e6;
    };
    // One unmeasured round warms the page cache, the shader cache and the X server.
    for (const Program& p : programs) {
        runOnce(p);
    }
    for (int r = 0; r < rounds; ++r) {
        for (Program& p : programs) {
            p.ms.push_back(runOnce(p));
        }
    }
    std::printf("result startup_rounds %d\n", rounds);
    for (const Program& p : programs) {
        std::printf("result startup_%s_p50_ms %.2f\n", p.key, percentile(p.ms, 0.5));
        std::printf("result startup_%s_max_ms %.2f\n", p.key, percentile(p.ms, 1.0));
    }
    return 0;
}

} // namespace bench
