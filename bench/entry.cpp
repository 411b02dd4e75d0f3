// entry: the frame that enters the game, each in a fresh process.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include "app/FrameClock.h"
#include "app/Gamepad.h"
#include "app/callbacks.h"
#include "screens/StartState.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {
// Title frames drawn before the entry, as the game's own idle and display passes: the pads'
// start begins in the second.
constexpr int TITLE_FRAMES = 12;

// One frame as the main loop makes it, finished: the idle pass, then the display callback.
double loopFrameMs() {
    const double t0 = seconds();
    onIdle();
    onDisplay();
    glFinish();
    return (seconds() - t0) * 1000.0;
}
} // namespace

// entry-once: one run of the title screen into the game, as a player does it: the splash is
// shown for TITLE_FRAMES frames of the game's own loop passes (in which the pads' start begins,
// beside them), then the instructions until that start has ended (a player reads them far
// longer), then the frame that enters the game (the switch, which starts the sound library,
// loads the sounds and the game's pictures and spawns the first wave, then one idle pass and one
// drawn frame up to the end of a glFinish) is timed. Also prints the longest title frame while the
// pads' start runs (the first frame left out) and the longest of as many frames after it.
int entryOnce() {
    openWindow();
    advanceFrameClock(nowMs);
    switchTo(&startState);
    std::vector<double> title;
    for (int i = 0; i < TITLE_FRAMES; ++i) {
        title.push_back(loopFrameMs());
    }
    const double padStart = seconds();
    startState.advance();
    while (gamepad.starting()) {
        loopFrameMs();
        std::this_thread::yield();
    }
    const double padMs = (seconds() - padStart) * 1000.0;
    // As many frames again with the pads running: the same work, with no start beside it.
    std::vector<double> after;
    for (int i = 0; i < TITLE_FRAMES; ++i) {
        after.push_back(loopFrameMs());
    }
    const double t0 = seconds();
    startState.advance();
    loopFrameMs();
    const double ms = (seconds() - t0) * 1000.0;
    if (currentState != &liveMode) {
        fail("the title screen did not start the game");
    }
    // The first title frame is the first textured draw, and has nothing to do with the pads.
    const double during = *std::max_element(title.begin() + 1, title.end());
    const double longestAfter = *std::max_element(after.begin(), after.end());
    std::printf("title_ms %.3f %.3f\n", during, longestAfter);
    std::printf("pad_start_after_ms %.3f\n", padMs);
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
    // The title frames of every run: the longest while the pads start, the longest after.
    std::vector<double> titleDuring, titleAfter, padStart;
    auto runOnce = [&](const Variant& v) {
        long long start = 0;
        const std::string text = runProgram(self, drop, v.extra, false, start);
        const size_t at = text.rfind("entry_ms ");
        const size_t titleAt = text.rfind("title_ms ");
        const size_t padAt = text.rfind("pad_start_after_ms ");
        if (at == std::string::npos || titleAt == std::string::npos || padAt == std::string::npos) {
            fail("an entry run printed no time");
        }
        double during = 0.0, after = 0.0;
        std::sscanf(text.c_str() + titleAt, "title_ms %lf %lf", &during, &after);
        titleDuring.push_back(during);
        titleAfter.push_back(after);
        padStart.push_back(std::atof(text.c_str() + padAt + 19));
        return std::atof(text.c_str() + at + 9);
    };
    for (const Variant& v : variants) {
        runOnce(v);
    }
    titleDuring.clear();
    titleAfter.clear();
    padStart.clear();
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
    // A frame that waited for the pads' start would be the longest of its run by the start's
    // whole time: the longest title frame while it runs against the longest after it, per run.
    std::vector<double> stall;
    for (size_t i = 0; i < titleDuring.size(); ++i) {
        stall.push_back(titleDuring[i] / titleAfter[i]);
    }
    std::printf("result entry_title_during_p50_ms %.3f\n", percentile(titleDuring, 0.5));
    std::printf("result entry_title_after_p50_ms %.3f\n", percentile(titleAfter, 0.5));
    std::printf("result entry_title_ratio %.3f\n", percentile(stall, 0.5));
    std::printf("result entry_pad_start_p50_ms %.3f\n", percentile(padStart, 0.5));
    return 0;
}

} // namespace bench
