// textures: the first load of each picture first needed mid-play.
#include "bench/benchmarks.h"
#include "bench/scene.h"

#include "app/assets.h"
#include "render/TextureCache.h"

#include <GL/gl.h>
#include <cstdio>

namespace bench {

// textures: the first use of each picture that is first needed mid-play, with everything the
// game has loaded by then already in the cache; each time covers acquire and a glFinish.
int textureBenchmark() {
    openWindow();
    // The splash is the start-up's picture: its time includes starting the image library.
    const double splashStart = seconds();
    TextureCache::acquire(SPLASH_IMAGE);
    glFinish();
    std::printf("result texture_splash_first_ms %.3f\n", (seconds() - splashStart) * 1000.0);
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
                           Named{"hurt_face", CLOUD_DIE_IMAGE}}) {
        const double t0 = seconds();
        const Texture* t = TextureCache::acquire(n.path);
        glFinish();
        const double ms = (seconds() - t0) * 1000.0;
        if (t->path == nullptr) {
            fail("a mid-play picture did not load");
        }
        std::printf("result texture_%s_ms %.3f\n", n.key, ms);
    }
    return 0;
}

} // namespace bench
