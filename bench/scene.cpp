// The shared scene of the benchmarks and their helpers (bench/scene.h).
#include "bench/scene.h"

#include "app/Camera.h"
#include "app/FrameClock.h"
#include "app/callbacks.h"
#include "app/renderstate.h"
#include "screens/StartState.h"
#include "support/AimingPlayer.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. runProgram copies from it to build a child's
// environment, so the benchmark's own is never changed.
extern char** environ;

namespace bench {

namespace {
constexpr int FIRST_FRAME_MS = 1000;
// The busiest moment: the third wave (two cleared), with split halves beside its seven clouds
// and this many chains in flight.
constexpr int BUSIEST_LEVEL = 2;
constexpr size_t WAVE_THREE_CLOUDS = 7;
constexpr size_t BUSIEST_CHAINS = 5;
// At FRAME_MS of 20 this is 1200 seconds, or twenty minutes, of game time.
constexpr int MAX_BUILD_FRAMES = 60000;

// The hardest scene the rules allow: the third wave's seven clouds, each split twice (85, then
// 51, then 30.6 units wide: 28 pieces), and five chains in flight, each grown at a short frame
// time for nearly the whole of its life.
constexpr int HARDEST_CLOUDS = 28;
constexpr float TWICE_SPLIT_SIZE = 85.0f * 0.6f * 0.6f; // world units
constexpr int HARDEST_CHAINS = 5;
constexpr float SHORT_FRAME = 0.001f; // seconds
constexpr float PUFF_SPEED = 200.0f;  // units per second, as the game blows them
constexpr float PUFF_LIFE = 1.5f;     // seconds
} // namespace

// Simulated time, moved on by FRAME_MS for each update and never read from a real clock, so the
// rules see the same steps however slow the machine is.
int nowMs = FIRST_FRAME_MS;

double seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Kept in whole nanoseconds because the start-up benchmark subtracts one process's reading from
// another's, and the monotonic clock is shared by all processes of the system.
long long monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fumora_bench: %s\n", what);
    std::exit(1);
}

void openWindow() {
    int argc = 1;
    // A writable array, since glutInit takes non-const arguments and may rearrange them.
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
    // freeglut stops with an error if it handles a window that has no display callback, so an
    // empty one stands in.
    glutDisplayFunc([] {});
    setFixedRenderState();
    // Each call handles the pending events and returns, which gives the window several chances to
    // appear and receive its first reshape.
    for (int i = 0; i < 20; ++i) {
        glutMainLoopEvent();
    }
    // Applied directly as well, so the camera does not depend on a reshape event having arrived by
    // now.
    mainCamera.reshape(800, 600);
}

// The input goes to liveMode but the update to currentState, so callers compare the two afterwards
// to learn whether the game has ended.
void playFrame(bool mayBlow) {
    aimAndBlow(liveMode, FIRING_RANGE, mayBlow);
    nowMs += FRAME_MS;
    advanceFrameClock(nowMs);
    currentState->update();
}

// The list holds only the head of each chain, so its size counts chains. Following the next links
// counts the puffs: chains of 3 and 4 give 7.
size_t puffCount(const LiveMode& live) {
    size_t n = 0;
    for (const auto& chain : live.shots) {
        for (const Shot* s = chain.get(); s != nullptr; s = s->next.get()) {
            ++n;
        }
    }
    return n;
}

void reachBusiestState() {
    // The final 0 keeps a driver already set by the caller. It has to come before the game is
    // entered, when sound is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Gives the clock its starting point of 1000, so the first playFrame, at 1020, is an ordinary
    // 20 ms step.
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

void buildHardestScene() {
    liveMode.clouds.clear();
    for (int i = 0; i < HARDEST_CLOUDS; ++i) {
        // Seven columns by four rows, each row shifted 12.5 to the right. Piece 27 is column 6,
        // row 3: x = -350 + 600 + 37.5 = 287.5 and y = -225 + 450 = 225.
        const Vec3 at{-350.0f + 100.0f * static_cast<float>(i % 7) + 12.5f * (i / 7),
                      -225.0f + 150.0f * static_cast<float>(i / 7), 0.0f};
        liveMode.clouds.push_back(
            std::make_unique<EvilCloud>(at, Vec3{10.0f, 5.0f, 0.0f}, TWICE_SPLIT_SIZE));
        liveMode.clouds.back()->angle = 13.0f * static_cast<float>(i);
    }
    liveMode.shots.clear();
    const Vec3 from = liveMode.player.position;
    // The largest size_t, so the first chain's count always replaces it.
    size_t fewest = static_cast<size_t>(-1), most = 0;
    for (int k = 0; k < HARDEST_CHAINS; ++k) {
        // Directions lie 72 degrees apart, turned by 0.3 radians so that none runs along an axis.
        const double a = 2.0 * 3.141592653589793 * k / HARDEST_CHAINS + 0.3;
        const Vec3 dir{static_cast<float>(std::sin(a)), static_cast<float>(-std::cos(a)), 0.0f};
        auto chain =
            std::make_unique<Shot>(Vec3{from.x + 10.0f * dir.x, from.y + 10.0f * dir.y, 0.0f},
                                   Vec3{PUFF_SPEED * dir.x, PUFF_SPEED * dir.y, 0.0f}, PUFF_LIFE);
        // The chain is grown before liveMode owns it, so the clouds and the player stay still
        // meanwhile. It stops with at most one short step of life left in the head.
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

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    // Nearest rank.
    size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    // Fifteen values at p = 0.5 give ceil(7.5) = 8, the median; p = 1 gives the maximum, and p = 0
    // is raised to rank 1. The list must not be empty.
    rank = std::clamp<size_t>(rank, 1, v.size());
    return v[rank - 1];
}

// The search starts after the mode in argv[1], and the first match wins. A name with nothing after
// it is ignored, while a value that is not a number reads as 0, not as the fallback.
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

std::string runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& drop,
                       std::vector<std::string> extra, bool swapPipe, long long& startNs) {
    int fds[2];
    if (pipe(fds) != 0) {
        fail("pipe");
    }
    // Must be added before env is filled below, which keeps pointers into these strings. The child
    // inherits the descriptor under the same number.
    if (swapPipe) {
        extra.push_back("FUMORA_FIRST_SWAP_FD=" + std::to_string(fds[1]));
    }
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool dropped = false;
        for (const std::string& name : drop) {
            // The equals sign is part of the comparison, so dropping LD_PRELOAD leaves a longer
            // name that begins the same way.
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
    // The program is given as a path, as PATH is not searched.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) {
        fail("cannot start a program");
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or the read loop would never see the end of the
    // pipe.
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    // Read to the end before waiting: a child that filled the pipe would otherwise block while the
    // parent waited for it.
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

} // namespace bench
