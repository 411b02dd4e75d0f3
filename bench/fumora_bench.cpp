// Benchmarks of the game at its busiest: frames against a hand-written GL loop, rules cost per
// update, heap allocations per frame, mid-play texture loads and the time to the first swap.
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
#include <valgrind/callgrind.h>
#include <vector>

extern char** environ;

// Heap allocations, counted by replacing the global operator new for the whole process (Mesa's
// shader compiler included). Counting is off until a measurement switches it on.
namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocationCount{0};
// The addresses handed out since the last look, so the frame loop can tell which became puffs.
constexpr int RECORDED_CAPACITY = 4096;
void* recordedAddress[RECORDED_CAPACITY];
std::atomic<int> recordedCount{0};

void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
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

// The libraries the game links that the minimal GLUT program does not, by their sonames.
constexpr const char* GAME_LIBRARIES = " libIL.so.1 libILU.so.1 libILUT.so.1 libSDL2_mixer-2.0.so.0"
                                       " libSDL2-2.0.so.0 libstdc++.so.6";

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

// frame: the busiest scene drawn by the game's display callback and by the baseline, alternated
// frame by frame; each frame is clear, draw, swap and finish. The scene stays as it is: only
// drawing is measured here, the rules have their own benchmark.
int frameBenchmark(int frames, const char* csvPath) {
    openWindow();
    reachBusiestState();
    const std::vector<Quad> quads = recordScene(liveMode);
    std::printf("result quads %zu\n", quads.size());

    // The game skips the puffs that have faded out completely (opacity 0, blended), so the
    // baseline draws the same picture from the visible quads only; a second baseline that also
    // draws the faded ones measures what skipping them saves.
    std::vector<Quad> visible;
    for (const Quad& q : quads) {
        if (!(q.blend && q.color.a <= 0.0f)) {
            visible.push_back(q);
        }
    }
    std::printf("result visible_quads %zu\n", visible.size());

    auto gameFrame = [] {
        onDisplay();
        glFinish();
    };
    auto baselineFrame = [](const std::vector<Quad>& scene) {
        drawBaseline(scene);
        glFinish();
    };
    for (int i = 0; i < WARMUP_FRAMES; ++i) {
        gameFrame();
        baselineFrame(visible);
        baselineFrame(quads);
        restoreCachedState();
        glutMainLoopEvent();
    }
    std::vector<double> game, baseline, withFaded;
    auto timed = [](std::vector<double>& into, auto&& frame) {
        const double t0 = seconds();
        frame();
        into.push_back((seconds() - t0) * 1000.0);
        glutMainLoopEvent();
    };
    for (int i = 0; i < frames; ++i) {
        timed(game, gameFrame);
        timed(baseline, [&] { baselineFrame(visible); });
        timed(withFaded, [&] { baselineFrame(quads); });
        // Untimed: the game's next frame finds the state its caches expect.
        restoreCachedState();
    }
    if (csvPath != nullptr) {
        FILE* csv = std::fopen(csvPath, "w");
        if (csv == nullptr) {
            fail("cannot write the frame-time file");
        }
        std::fprintf(csv, "# frame game_ms baseline_ms baseline_with_faded_ms\n");
        for (int i = 0; i < frames; ++i) {
            std::fprintf(csv, "%d %.4f %.4f %.4f\n", i, game[i], baseline[i], withFaded[i]);
        }
        std::fclose(csv);
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("result lp_num_threads %s\n", threads != nullptr ? threads : "default");
    std::printf("result game_p50_ms %.3f\n", percentile(game, 0.50));
    std::printf("result game_p99_ms %.3f\n", percentile(game, 0.99));
    std::printf("result baseline_p50_ms %.3f\n", percentile(baseline, 0.50));
    std::printf("result baseline_p99_ms %.3f\n", percentile(baseline, 0.99));
    std::printf("result p50_ratio %.3f\n", percentile(game, 0.50) / percentile(baseline, 0.50));
    std::printf("result p99_ratio %.3f\n", percentile(game, 0.99) / percentile(baseline, 0.99));
    std::printf("result with_faded_p50_ms %.3f\n", percentile(withFaded, 0.50));
    std::printf("result with_faded_p99_ms %.3f\n", percentile(withFaded, 0.99));
    return 0;
}

// rules: each update of the rules alone is collected by callgrind and dumped on its own, from
// the busiest moment, then from a sparse one (one evil cloud, no chains). Natively the client
// requests do nothing, so this mode also runs (and proves it runs) outside valgrind.
int rulesBenchmark(int updates) {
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
    long atN = 0;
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
        }
        countingAllocations = true;
    }
    countingAllocations = false;
    const long steady = allocationCount - atN;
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

// startup: exec to first swap of the game, of the minimal GLUT program and of the minimal program
// drawing one textured quad, alternated. All run with the same preloaded shim, which reports the
// monotonic time at its first swap.
int startupBenchmark(int rounds, const char* game, const char* minimal, const char* shim) {
    std::vector<char*> env;
    std::string preload = std::string("LD_PRELOAD=") + shim;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 &&
            std::strncmp(*e, "FUMORA_FIRST_SWAP_FD=", 21) != 0) {
            env.push_back(*e);
        }
    }
    env.push_back(nullptr); // the preload list, set for each run
    std::string fdVar;
    env.push_back(nullptr); // the descriptor variable, set for each run
    env.push_back(nullptr);

    auto runOnce = [&](const char* program, const char* option, const std::string& extra) {
        const std::string preloads = preload + extra;
        env[env.size() - 3] = const_cast<char*>(preloads.c_str());
        int fds[2];
        if (pipe(fds) != 0) {
            fail("pipe");
        }
        fdVar = "FUMORA_FIRST_SWAP_FD=" + std::to_string(fds[1]);
        env[env.size() - 2] = fdVar.data();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(program), const_cast<char*>(option), nullptr};
        pid_t pid = 0;
        const long long start = monotonicNs();
        if (posix_spawn(&pid, program, &actions, nullptr, argv, env.data()) != 0) {
            fail("cannot start a program");
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char text[64] = {};
        size_t got = 0;
        ssize_t n;
        while ((n = read(fds[0], text + got, sizeof text - 1 - got)) > 0) {
            got += static_cast<size_t>(n);
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fail("a program ended without a first swap");
        }
        return static_cast<double>(std::atoll(text) - start) / 1e6;
    };

    struct Program {
        const char* key;
        const char* path;
        const char* option;
        std::string extraPreload;
        std::vector<double> ms;
    };
    // The last one is the minimal program made to load the libraries the game links directly
    // (and so everything they pull in): what the game's library set alone costs.
    std::vector<Program> programs = {
        {"game", game, nullptr, "", {}},
        {"minimal", minimal, nullptr, "", {}},
        {"minimal_textured", minimal, "--textured", "", {}},
        {"minimal_game_libraries", minimal, nullptr, GAME_LIBRARIES, {}}};
    // One unmeasured round warms the page cache, the shader cache and the X server.
    for (Program& p : programs) {
        runOnce(p.path, p.option, p.extraPreload);
    }
    for (int r = 0; r < rounds; ++r) {
        for (Program& p : programs) {
            p.ms.push_back(runOnce(p.path, p.option, p.extraPreload));
        }
    }
    std::printf("result startup_rounds %d\n", rounds);
    for (const Program& p : programs) {
        std::printf("result startup_%s_p50_ms %.2f\n", p.key, percentile(p.ms, 0.5));
        std::printf("result startup_%s_max_ms %.2f\n", p.key, percentile(p.ms, 1.0));
    }
    std::printf("result startup_difference_p50_ms %.2f\n",
                percentile(programs[0].ms, 0.5) - percentile(programs[1].ms, 0.5));
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: fumora_bench frame [--frames N] [--csv FILE]\n"
                         "       fumora_bench rules [--updates N]   (under callgrind)\n"
                         "       fumora_bench alloc [--frames N]\n"
                         "       fumora_bench textures\n"
                         "       fumora_bench startup [--rounds N] [--game BIN] [--minimal BIN] "
                         "[--shim SO]\n"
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
                                  argText(argc, argv, "--shim", FUMORA_FIRST_SWAP_SHIM));
    } else {
        return usage();
    }
    std::fflush(stdout);
    // Straight out: the game's static clean-up (sound library, cache) is not what is measured.
    std::_Exit(result);
}
