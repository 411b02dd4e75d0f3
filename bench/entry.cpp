// entry: the frame that enters the game, each in a fresh process.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include "app/FrameClock.h"
#include "app/callbacks.h"
#include "screens/StartState.h"

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// entry-once: one run of the title screen into the game, as a player does it: the splash and
// the instructions are shown, then the frame that enters the game (the switch, which starts the
// sound library, loads the sounds and the game's pictures and spawns the first wave, then one
// update and one drawn frame up to the end of a glFinish) is timed.
int entryOnce() {
    openWindow();
    advanceFrameClock(nowMs);
    switchTo(&startState);
    onDisplay();
    startState.advance();
    onDisplay();
    glFinish();
    const double t0 = seconds();
    startState.advance();
    nowMs += FRAME_MS;
    advanceFrameClock(nowMs);
    currentState->update();
    onDisplay();
    glFinish();
    const double ms = (seconds() - t0) * 1000.0;
    if (currentState != &liveMode) {
        fail("the title screen did not start the game");
    }
    std::printf("entry_ms %.3f\n", ms);
    return 0;
}

// entry: the frame that enters the game, each run in a fresh process (the sound library starts
// once per run), alternating runs with SDL_AUDIODRIVER unset (SDL picks the output; on a machine
// without a sound device that ends in the silent one) and set to SDL's silent output.
int entryBenchmark(int rounds) {
    const std::vector<std::string> self = {"/proc/self/exe", "entry-once"};
    const std::vector<std::string> drop = {"SDL_AUDIODRIVER"};
    struct Variant {
        const char* key;
        std::vector<std::string> extra;
        std::vector<double> ms;
    };
    std::vector<Variant> variants = {{"unset", {}, {}}, {"dummy", {"SDL_AUDIODRIVER=dummy"}, {}}};
    auto runOnce = [&](const Variant& v) {
        long long start = 0;
        const std::string text = runProgram(self, drop, v.extra, false, start);
        const size_t at = text.rfind("entry_ms ");
        if (at == std::string::npos) {
            fail("an entry run printed no time");
        }
        return std::atof(text.c_str() + at + 9);
    };
    for (const Variant& v : variants) {
        runOnce(v);
    }
    for (int r = 0; r < rounds; ++r) {
        for (Variant& v : variants) {
            v.ms.push_back(runOnce(v));
        }
    }
    std::printf("result entry_rounds %d\n", rounds);
    for (const Variant& v : variants) {
        std::printf("result entry_%s_p50_ms %.2f\n", v.key, percentile(v.ms, 0.5));
        std::printf("result entry_%s_max_ms %.2f\n", v.key, percentile(v.ms, 1.0));
    }
    std::printf("result entry_p50_ratio %.3f\n",
                percentile(variants[0].ms, 0.5) / percentile(variants[1].ms, 0.5));
    return 0;
}

} // namespace bench
