// Benchmarks of the game at its busiest: frames against two hand-written GL loops, rules cost per
// update, heap allocations per frame, mid-play texture loads, the time to the first swap and the
// frame that enters the game.
#include "app/Camera.h"
#include "app/FrameClock.h"
#include "app/assets.h"
#include "app/callbacks.h"
#include "app/renderstate.h"
#include "game/LiveMode.h"
#include "render/TextureCache.h"
#include "screens/StartState.h"
#include "screens/keys.h"
#include "support/AimingPlayer.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Without valgrind's header the rules mode still runs; only the callgrind figure is then lost.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

extern char** environ;

// Heap allocations, counted by replacing the global operator new and C's malloc, calloc and
// realloc for the whole process (Mesa's shader compiler and the X libraries included). The two
// counts are kept apart: operator new takes its memory from glibc directly, not through the
// counted malloc. Counting is off until a measurement switches it on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocationCount{0};
std::atomic<long> mallocCount{0};
// The addresses handed out since the last look, so the frame loop can tell which became puffs.
constexpr int RECORDED_CAPACITY = 4096;
void* recordedAddress[RECORDED_CAPACITY];
std::atomic<int> recordedCount{0};

void* allocate(std::size_t size) {
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    if (countingAllocations.load(std::memory_order_relaxed)) {
        allocationCount.fetch_add(1, std::memory_order_relaxed);
        const int slot = recordedCount.fetch_add(1, std::memory_order_relaxed);
        if (slot < RECORDED_CAPACITY) {
            recordedAddress[slot] = p;
        }
    }
    return p;
}
} // namespace

extern "C" void* malloc(std::size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed)) {
        mallocCount.fetch_add(1, std::memory_order_relaxed);
    }
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed)) {
        mallocCount.fetch_add(1, std::memory_order_relaxed);
    }
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed)) {
        mallocCount.fetch_add(1, std::memory_order_relaxed);
    }
    return __libc_realloc(p, size);
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// The fixed step every benchmark plays the rules with, as the whole-game tests do.
constexpr int FRAME_MS = 20;
constexpr int FIRST_FRAME_MS = 1000;
// The busiest moment: the third wave (two cleared), with split halves beside its seven clouds
// and this many chains in flight.
constexpr int BUSIEST_LEVEL = 2;
constexpr size_t WAVE_THREE_CLOUDS = 7;
constexpr size_t BUSIEST_CHAINS = 5;
constexpr int MAX_BUILD_FRAMES = 60000;
// Frames drawn before timing starts, so shader variants and caches are settled.
constexpr int WARMUP_FRAMES = 20;
// The scripted player: degrees off target that still count as aimed, and the turn dead zone.
constexpr float FIRING_RANGE = 450.0f; // world units

// The libraries the game links that the minimal GLUT program does not, by their sonames (SDL and
// SDL_mixer are opened only when the game is entered).
constexpr const char* GAME_LIBRARIES = " libIL.so.1 libGLX.so.0";

// The hardest scene the rules allow: the third wave's seven clouds, each split twice (85, then
// 51, then 30.6 units wide: 28 pieces), and five chains in flight, each grown at a short frame
// time for nearly the whole of its life.
constexpr int HARDEST_CLOUDS = 28;
constexpr float TWICE_SPLIT_SIZE = 85.0f * 0.6f * 0.6f; // world units
constexpr int HARDEST_CHAINS = 5;
constexpr float SHORT_FRAME = 0.001f; // seconds
constexpr float PUFF_SPEED = 200.0f;  // units per second, as the game blows them
constexpr float PUFF_LIFE = 1.5f;     // seconds

int nowMs = FIRST_FRAME_MS;

double seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long long monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fumora_bench: %s\n", what);
    std::exit(1);
}

// Opens the game's window (same display mode, size and start-up render state as the game) and
// leaves its context current, with the game's camera applied.
void openWindow() {
    int argc = 1;
    char name[] = "fumora_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutCreateWindow("Fumora");
    mainCamera.position.z = -50.0f;
    activeCamera = &mainCamera;
    // Only the reshape callback: the idle and display passes are driven from here.
    glutReshapeFunc(onReshape);
    glutDisplayFunc([] {});
    setFixedRenderState();
    for (int i = 0; i < 20; ++i) {
        glutMainLoopEvent();
    }
    mainCamera.reshape(800, 600);
}

// One idle pass of the game with the fixed step: the scripted input, the clock, the rules.
void playFrame(bool mayBlow = true) {
    aimAndBlow(liveMode, FIRING_RANGE, mayBlow);
    nowMs += FRAME_MS;
    advanceFrameClock(nowMs);
    currentState->update();
}

size_t puffCount(const LiveMode& live) {
    size_t n = 0;
    for (const auto& chain : live.shots) {
        for (const Shot* s = chain.get(); s != nullptr; s = s->next.get()) {
            ++n;
        }
    }
    return n;
}

// Plays the real rules from the title screen until the busiest moment; fails if the game ends
// first.
void reachBusiestState() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    advanceFrameClock(nowMs);
    switchTo(&startState);
    startState.advance();
    startState.advance();
    if (currentState != &liveMode) {
        fail("the title screen did not start the game");
    }
    for (int frame = 0; frame < MAX_BUILD_FRAMES; ++frame) {
        playFrame();
        if (currentState != &liveMode) {
            fail("the game ended before its busiest moment");
        }
        // More clouds than the wave brought: split halves are in the air.
        if (liveMode.level == BUSIEST_LEVEL && liveMode.clouds.size() > WAVE_THREE_CLOUDS &&
            liveMode.shots.size() == BUSIEST_CHAINS) {
            std::printf("result busiest_frame %d\n", frame + 1);
            std::printf("result busiest_clouds %zu\n", liveMode.clouds.size());
            std::printf("result busiest_chains %zu\n", liveMode.shots.size());
            std::printf("result busiest_puffs %zu\n", puffCount(liveMode));
            return;
        }
    }
    fail("no busiest moment within the frame limit");
}

// Turns the game's state into the hardest scene, with the game's own objects: 28 twice-split
// evil clouds spread over the arena, and five chains blown from the player's cloud in five
// directions, each grown by its own update at a short frame time until just before it ends.
void buildHardestScene() {
    liveMode.clouds.clear();
    for (int i = 0; i < HARDEST_CLOUDS; ++i) {
        const Vec3 at{-350.0f + 100.0f * static_cast<float>(i % 7) + 12.5f * (i / 7),
                      -225.0f + 150.0f * static_cast<float>(i / 7), 0.0f};
        liveMode.clouds.push_back(
            std::make_unique<EvilCloud>(at, Vec3{10.0f, 5.0f, 0.0f}, TWICE_SPLIT_SIZE));
        liveMode.clouds.back()->angle = 13.0f * static_cast<float>(i);
    }
    liveMode.shots.clear();
    const Vec3 from = liveMode.player.position;
    size_t fewest = static_cast<size_t>(-1), most = 0;
    for (int k = 0; k < HARDEST_CHAINS; ++k) {
        const double a = 2.0 * 3.141592653589793 * k / HARDEST_CHAINS + 0.3;
        const Vec3 dir{static_cast<float>(std::sin(a)), static_cast<float>(-std::cos(a)), 0.0f};
        auto chain =
            std::make_unique<Shot>(Vec3{from.x + 10.0f * dir.x, from.y + 10.0f * dir.y, 0.0f},
                                   Vec3{PUFF_SPEED * dir.x, PUFF_SPEED * dir.y, 0.0f}, PUFF_LIFE);
        while (chain->life > SHORT_FRAME) {
            chain->update(SHORT_FRAME);
        }
        size_t n = 0;
        for (const Shot* s = chain.get(); s != nullptr; s = s->next.get()) {
            ++n;
        }
        fewest = std::min(fewest, n);
        most = std::max(most, n);
        liveMode.shots.push_back(std::move(chain));
    }
    std::printf("result hardest_clouds %zu\n", liveMode.clouds.size());
    std::printf("result hardest_chains %zu\n", liveMode.shots.size());
    std::printf("result hardest_puffs %zu\n", puffCount(liveMode));
    std::printf("result hardest_chain_puffs_min %zu\n", fewest);
    std::printf("result hardest_chain_puffs_max %zu\n", most);
}

// The hand-written baseline: one record per quad the game draws, in the game's order.
struct Quad {
    GLuint texture;
    bool textured;
    bool blend;
    Color color;
    Vec3 position, pivot, scale;
    float angle;
    bool texTransform;
    Vec2 texOffset, texScale;
};

void record(std::vector<Quad>& quads, const Sprite& s) {
    if (s.hidden) {
        return;
    }
    const bool textured = s.texture != nullptr && s.texture->id != 0xFFFFFFFFu;
    quads.push_back({textured ? s.texture->id : 0u, textured, s.blend, s.color, s.position, s.pivot,
                     s.scale, s.angle, s.texTransform, s.texOffset, s.texScale});
}

std::vector<Quad> recordScene(const LiveMode& live) {
    std::vector<Quad> quads;
    record(quads, live.background);
    record(quads, live.cloudLayer);
    for (const auto& cloud : live.clouds) {
        record(quads, *cloud);
    }
    record(quads, live.player);
    for (const auto& chain : live.shots) {
        for (const Shot* s = chain.get(); s != nullptr; s = s->next.get()) {
            record(quads, *s);
        }
    }
    return quads;
}

// Plain immediate-mode GL: every state set for every quad, no display list, no caches.
void drawBaseline(const std::vector<Quad>& quads) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    for (const Quad& q : quads) {
        if (q.textured) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, q.texture);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        if (q.blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glPushMatrix();
        glColor4f(q.color.r, q.color.g, q.color.b, q.color.a);
        glTranslatef(q.position.x, q.position.y, q.position.z);
        glRotatef(q.angle, 0.0f, 0.0f, 1.0f);
        glTranslatef(q.pivot.x, q.pivot.y, q.pivot.z);
        glScalef(q.scale.x, q.scale.y, q.scale.z);
        if (q.texTransform) {
            glMatrixMode(GL_TEXTURE);
            glPushMatrix();
            glLoadIdentity();
            glTranslatef(q.texOffset.u, q.texOffset.v, 0.0f);
            glScalef(q.texScale.u, q.texScale.v, 0.0f);
        }
        glBegin(GL_QUADS);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-0.5f, -0.5f, 0.0f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(0.5f, -0.5f, 0.0f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(0.5f, 0.5f, 0.0f);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-0.5f, 0.5f, 0.0f);
        glEnd();
        if (q.texTransform) {
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
        }
        glPopMatrix();
    }
    glPopMatrix();
    glutSwapBuffers();
}

// The careful hand-written loop: corners and texture coordinates computed on the CPU, texture
// and blend state changed only when they change, one glBegin/glEnd per run of quads that share
// them. The same quads, in the same order, so the same picture. With `perQuad` every quad gets
// its own glBegin/glEnd (one draw each, as the game's sprites are), which tells the cost of the
// draw count apart from everything else.
void drawCareful(const std::vector<Quad>& quads, bool perQuad = false) {
    constexpr double RADIANS_PER_DEGREE = 3.141592653589793 / 180.0;
    constexpr float CORNERS[4][4] = {
        {-0.5f, -0.5f, 0.0f, 1.0f},
        {0.5f, -0.5f, 1.0f, 1.0f},
        {0.5f, 0.5f, 1.0f, 0.0f},
        {-0.5f, 0.5f, 0.0f, 0.0f},
    };
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Unknown at the start of the frame: the first quad sets both.
    int texturing = -1, blending = -1;
    GLuint bound = 0;
    bool open = false;
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const Quad& q : quads) {
        const int wantTexturing = q.textured ? 1 : 0;
        const int wantBlending = q.blend ? 1 : 0;
        const bool rebind = q.textured && q.texture != bound;
        if (open && perQuad) {
            glEnd();
            open = false;
        }
        if (wantTexturing != texturing || wantBlending != blending || rebind) {
            if (open) {
                glEnd();
                open = false;
            }
            if (wantTexturing != texturing) {
                wantTexturing ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
                texturing = wantTexturing;
            }
            if (rebind) {
                glBindTexture(GL_TEXTURE_2D, q.texture);
                bound = q.texture;
            }
            if (wantBlending != blending) {
                if (wantBlending) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                } else {
                    glDisable(GL_BLEND);
                }
                blending = wantBlending;
            }
        }
        if (!open) {
            glBegin(GL_QUADS);
            open = true;
        }
        const float c = static_cast<float>(std::cos(q.angle * RADIANS_PER_DEGREE));
        const float sn = static_cast<float>(std::sin(q.angle * RADIANS_PER_DEGREE));
        glColor4f(q.color.r, q.color.g, q.color.b, q.color.a);
        for (const auto& corner : CORNERS) {
            const float lx = q.pivot.x + q.scale.x * corner[0];
            const float ly = q.pivot.y + q.scale.y * corner[1];
            float s = corner[2], t = corner[3];
            if (q.texTransform) {
                s = s * q.texScale.u + q.texOffset.u;
                t = t * q.texScale.v + q.texOffset.v;
            }
            glTexCoord2f(s, t);
            glVertex3f(q.position.x + c * lx - sn * ly, q.position.y + sn * lx + c * ly,
                       q.position.z + q.pivot.z);
        }
    }
    if (open) {
        glEnd();
    }
    glutSwapBuffers();
}

// Puts back the texture and blend state the sprite caches believe in, so the baseline's frame
// leaves the game's next frame exactly what the game's own last frame left it.
void restoreCachedState() {
    if (boundTexture == -1) {
        glDisable(GL_TEXTURE_2D);
    } else {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    }
    if (blendEnabled) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    // Nearest rank.
    size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    rank = std::clamp<size_t>(rank, 1, v.size());
    return v[rank - 1];
}

int argInt(int argc, char** argv, const char* name, int fallback) {
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return std::atoi(argv[i + 1]);
        }
    }
    return fallback;
}

const char* argText(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return argv[i + 1];
        }
    }
    return fallback;
}

// One scene drawn by the game's display callback and by the baselines, alternated frame by
// frame; each frame is clear, draw, swap and finish. The scene stays as it is: only drawing is
// measured here, the rules have their own benchmark. Prints its figures under the key prefix.
void measureScene(const char* key, int frames, FILE* csv) {
    const std::vector<Quad> quads = recordScene(liveMode);
    // The game skips the puffs that have faded out completely (opacity 0, blended), so the
    // baselines draw the same picture from the visible quads only; the plain baseline drawing
    // the faded ones too measures what skipping them saves.
    std::vector<Quad> visible;
    for (const Quad& q : quads) {
        if (!(q.blend && q.color.a <= 0.0f)) {
            visible.push_back(q);
        }
    }
    std::printf("result %s_quads %zu\n", key, quads.size());
    std::printf("result %s_visible_quads %zu\n", key, visible.size());

    auto gameFrame = [] {
        onDisplay();
        glFinish();
    };
    auto plainFrame = [](const std::vector<Quad>& scene) {
        drawBaseline(scene);
        glFinish();
    };
    auto carefulFrame = [&] {
        drawCareful(visible);
        glFinish();
    };
    auto perQuadFrame = [&] {
        drawCareful(visible, true);
        glFinish();
    };
    for (int i = 0; i < WARMUP_FRAMES; ++i) {
        gameFrame();
        plainFrame(visible);
        carefulFrame();
        perQuadFrame();
        plainFrame(quads);
        restoreCachedState();
        glutMainLoopEvent();
    }
    std::vector<double> game, plain, careful, perQuad, withFaded;
    auto timed = [](std::vector<double>& into, auto&& frame) {
        const double t0 = seconds();
        frame();
        into.push_back((seconds() - t0) * 1000.0);
        glutMainLoopEvent();
    };
    for (int i = 0; i < frames; ++i) {
        timed(game, gameFrame);
        timed(plain, [&] { plainFrame(visible); });
        timed(careful, carefulFrame);
        timed(perQuad, perQuadFrame);
        timed(withFaded, [&] { plainFrame(quads); });
        // Untimed: the game's next frame finds the state its caches expect.
        restoreCachedState();
    }
    if (csv != nullptr) {
        std::fprintf(csv,
                     "# %s: frame game_ms plain_ms careful_ms careful_per_quad_ms "
                     "plain_with_faded_ms\n",
                     key);
        for (int i = 0; i < frames; ++i) {
            std::fprintf(csv, "%d %.4f %.4f %.4f %.4f %.4f\n", i, game[i], plain[i], careful[i],
                         perQuad[i], withFaded[i]);
        }
        // Two blank lines: the next scene is the next gnuplot data block.
        std::fprintf(csv, "\n\n");
    }
    const double g50 = percentile(game, 0.50), g99 = percentile(game, 0.99);
    std::printf("result %s_game_p50_ms %.3f\n", key, g50);
    std::printf("result %s_game_p99_ms %.3f\n", key, g99);
    for (const auto& [name, v] :
         {std::pair<const char*, const std::vector<double>*>{"plain", &plain},
          {"careful", &careful},
          {"per_quad", &perQuad},
          {"with_faded", &withFaded}}) {
        std::printf("result %s_%s_p50_ms %.3f\n", key, name, percentile(*v, 0.50));
        std::printf("result %s_%s_p99_ms %.3f\n", key, name, percentile(*v, 0.99));
        std::printf("result %s_%s_p50_ratio %.3f\n", key, name, g50 / percentile(*v, 0.50));
        std::printf("result %s_%s_p99_ratio %.3f\n", key, name, g99 / percentile(*v, 0.99));
    }
}

// frame: today's busiest moment of play, then the hardest scene the rules allow, each drawn by
// the game and by both baselines.
int frameBenchmark(int frames, const char* csvPath) {
    openWindow();
    reachBusiestState();
    FILE* csv = nullptr;
    if (csvPath != nullptr && (csv = std::fopen(csvPath, "w")) == nullptr) {
        fail("cannot write the frame-time file");
    }
    measureScene("busiest", frames, csv);
    buildHardestScene();
    measureScene("hardest", frames, csv);
    if (csv != nullptr) {
        std::fclose(csv);
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("result lp_num_threads %s\n", threads != nullptr ? threads : "default");
    return 0;
}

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

// What the allocations recorded since the last look became: puffs and evil clouds still alive
// at the end of the frame, and everything else (including anything already freed).
struct AllocationKinds {
    long puffs = 0, clouds = 0, other = 0;
};

void classifyRecorded(AllocationKinds& kinds) {
    const int n = std::min(recordedCount.exchange(0), RECORDED_CAPACITY);
    for (int i = 0; i < n; ++i) {
        const void* p = recordedAddress[i];
        bool found = false;
        for (const auto& chain : liveMode.shots) {
            for (const Shot* s = chain.get(); s != nullptr && !found; s = s->next.get()) {
                found = s == p;
            }
        }
        if (found) {
            ++kinds.puffs;
            continue;
        }
        for (const auto& cloud : liveMode.clouds) {
            found = found || cloud.get() == p;
        }
        found ? ++kinds.clouds : ++kinds.other;
    }
}

// alloc: heap allocations over N and over 2N whole frames (input, rules, draw, swap) from the
// busiest moment; the difference is the steady per-frame cost without any one-off set-up.
int allocationBenchmark(int frames) {
    openWindow();
    reachBusiestState();
    // A settled renderer: the shader variants of this scene are compiled before counting.
    for (int i = 0; i < WARMUP_FRAMES; ++i) {
        onDisplay();
        glutMainLoopEvent();
    }
    long atN = 0, mallocAtN = 0;
    AllocationKinds first, second;
    recordedCount = 0;
    countingAllocations = true;
    for (int i = 0; i < 2 * frames; ++i) {
        playFrame();
        if (currentState != &liveMode) {
            fail("the game ended during the counted frames");
        }
        onDisplay();
        glutMainLoopEvent();
        countingAllocations = false;
        classifyRecorded(i < frames ? first : second);
        if (i + 1 == frames) {
            atN = allocationCount;
            mallocAtN = mallocCount;
        }
        countingAllocations = true;
    }
    countingAllocations = false;
    const long steady = allocationCount - atN;
    const long steadyMalloc = mallocCount - mallocAtN;
    std::printf("result alloc_frames %d\n", frames);
    std::printf("result alloc_first_n %ld\n", atN);
    std::printf("result alloc_total_2n %ld\n", allocationCount.load());
    std::printf("result alloc_steady %ld\n", steady);
    std::printf("result alloc_steady_puffs %ld\n", second.puffs);
    std::printf("result alloc_steady_clouds %ld\n", second.clouds);
    std::printf("result alloc_steady_other %ld\n", second.other);
    std::printf("result alloc_per_frame %.3f\n", static_cast<double>(steady) / frames);
    std::printf("result alloc_puffs_per_frame %.3f\n", static_cast<double>(second.puffs) / frames);
    std::printf("result alloc_other_per_frame %.3f\n",
                static_cast<double>(steady - second.puffs) / frames);
    std::printf("result malloc_steady %ld\n", steadyMalloc);
    std::printf("result malloc_per_frame %.3f\n", static_cast<double>(steadyMalloc) / frames);
    if (second.puffs + second.clouds + second.other != steady) {
        fail("more allocations in a frame than the recorder holds");
    }
    return 0;
}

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

// Starts a program with the parent's environment, less the variables named in `drop` and plus
// `extra`, and gives back everything it writes to a pipe: its standard output, or (with
// `swapPipe`) the descriptor named in FUMORA_FIRST_SWAP_FD, standard output then going to
// /dev/null. `startNs` receives the monotonic time just before the spawn. Fails unless the
// program wrote something and exited with status 0.
std::string runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& drop,
                       std::vector<std::string> extra, bool swapPipe, long long& startNs) {
    int fds[2];
    if (pipe(fds) != 0) {
        fail("pipe");
    }
    if (swapPipe) {
        extra.push_back("FUMORA_FIRST_SWAP_FD=" + std::to_string(fds[1]));
    }
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool dropped = false;
        for (const std::string& name : drop) {
            dropped = dropped || std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0;
        }
        if (!dropped) {
            env.push_back(*e);
        }
    }
    for (std::string& e : extra) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (swapPipe) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    }
    pid_t pid = 0;
    startNs = monotonicNs();
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) {
        fail("cannot start a program");
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (text.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(swapPipe ? "a program ended without a first swap" : "a measured run failed");
    }
    return text;
}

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

int usage() {
    std::fprintf(stderr, "usage: fumora_bench frame [--frames N] [--csv FILE]\n"
                         "       fumora_bench rules [--updates N]   (under callgrind)\n"
                         "       fumora_bench alloc [--frames N]\n"
                         "       fumora_bench textures\n"
                         "       fumora_bench startup [--rounds N] [--game BIN] [--minimal BIN] "
                         "[--fair BIN] [--shim SO]\n"
                         "       fumora_bench entry [--rounds N]\n"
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
        result = frameBenchmark(argInt(argc, argv, "--frames", 300),
                                argText(argc, argv, "--csv", nullptr));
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
    } else if (mode == "entry-once") {
        result = entryOnce();
    } else {
        return usage();
    }
    std::fflush(stdout);
    // Straight out: the game's static clean-up (sound library, cache) is not what is measured.
    std::_Exit(result);
}
