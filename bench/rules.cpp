// rules: the instructions of one update of the rules, under callgrind.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include "app/FrameClock.h"
#include "screens/State.h"
#include "screens/keys.h"
#include "support/AimingPlayer.h"

#include <cstdio>

// Without valgrind's header the rules mode still runs; only the callgrind figure is then lost.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace bench {

// rules: each update of the rules alone is collected by callgrind and dumped on its own, from
// the busiest moment, then from a sparse one (one evil cloud, no chains). Natively the client
// requests do nothing, so this mode also runs (and proves it runs) outside valgrind.
int rulesBenchmark(int updates) {
#if __has_include(<valgrind/callgrind.h>)
    std::printf("result callgrind_header 1\n");
#else
    std::printf("result callgrind_header 0\n");
#endif
    openWindow();
    reachBusiestState();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < updates; ++i) {
        aimAndBlow(liveMode, FIRING_RANGE);
        nowMs += FRAME_MS;
        advanceFrameClock(nowMs);
        CALLGRIND_TOGGLE_COLLECT;
        liveMode.update();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT("busiest");
        if (currentState != &liveMode) {
            fail("the game ended during the busiest updates");
        }
    }
    std::printf("result after_busiest_clouds %zu\n", liveMode.clouds.size());
    std::printf("result after_busiest_chains %zu\n", liveMode.shots.size());
    // Keeps one cloud, far off the player's path, and no chains: the rules' fixed cost.
    liveMode.shots.clear();
    liveMode.clouds.erase(liveMode.clouds.begin() + 1, liveMode.clouds.end());
    EvilCloud& last = *liveMode.clouds.front();
    last.position = {liveMode.player.position.x + 300.0f, liveMode.player.position.y + 250.0f,
                     0.0f};
    last.velocity = {0.0f, 0.0f, 0.0f};
    liveMode.keyboardUp(KEY_SPACE, 0, 0);
    liveMode.specialUp(KEY_LEFT, 0, 0);
    liveMode.specialUp(KEY_RIGHT, 0, 0);
    for (int i = 0; i < updates; ++i) {
        nowMs += FRAME_MS;
        advanceFrameClock(nowMs);
        CALLGRIND_TOGGLE_COLLECT;
        liveMode.update();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT("sparse");
        if (currentState != &liveMode || liveMode.clouds.size() != 1) {
            fail("the sparse updates changed the scene");
        }
    }
    return 0;
}

} // namespace bench
