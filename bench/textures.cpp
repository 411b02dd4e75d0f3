// textures: the first load of each picture first needed mid-play and of the paused picture, set
// against a frame of the title screen in the same process.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include "app/assets.h"
#include "app/callbacks.h"
#include "render/TextureCache.h"
#include "screens/StartState.h"

#include <GL/gl.h>
#include <cstdio>
#include <vector>

namespace bench {
namespace {
// Title frames timed for the baseline, after as many untimed ones.
constexpr int TITLE_FRAMES = 30;
} // namespace

// textures: the first use of each picture that is first needed mid-play, with everything the
// game has loaded by then already in the cache, and of the paused picture, which the game reads
// on entering play; each time covers acquire and a glFinish. The baseline is a frame of the
// title screen (the display callback drawing the splash, swapped and finished), the median of
// TITLE_FRAMES: a load's share of a frame is what a player could see of it.
int textureBenchmark() {
    openWindow();
    // The splash is the start-up's picture: its time includes starting the image library.
    const double splashStart = seconds();
    switchTo(&startState);
    glFinish();
    std::printf("result texture_splash_first_ms %.3f\n", (seconds() - splashStart) * 1000.0);
    std::vector<double> title;
    for (int i = 0; i < 2 * TITLE_FRAMES; ++i) {
        const double t0 = seconds();
        onDisplay();
        glFinish();
        if (i >= TITLE_FRAMES) {
            title.push_back((seconds() - t0) * 1000.0);
        }
    }
    const double frameMs = percentile(title, 0.5);
    std::printf("result texture_title_frame_ms %.3f\n", frameMs);
    for (const char* before : {INSTRUCTIONS_IMAGE, BACKGROUND_IMAGE, CLOUD_LAYER_IMAGE,
                               CLOUD_NORMAL_IMAGE, EVIL_CLOUD_IMAGE}) {
        TextureCache::acquire(before);
    }
    glFinish();
    struct Named {
        const char* key;
        const char* path;
    };
    for (const Named& n : {Named{"puff", SHOT_IMAGE}, Named{"blow_face", CLOUD_SHOOT_IMAGE},
                           Named{"hurt_face", CLOUD_DIE_IMAGE}, Named{"paused", PAUSED_IMAGE}}) {
        const double t0 = seconds();
        const Texture* t = TextureCache::acquire(n.path);
        glFinish();
        const double ms = (seconds() - t0) * 1000.0;
        if (t->path == nullptr) {
            fail("a mid-play picture did not load");
        }
        std::printf("result texture_%s_ms %.3f\n", n.key, ms);
        std::printf("result texture_%s_frames %.3f\n", n.key, ms / frameMs);
    }
    return 0;
}

} // namespace bench
