// The shared ground of the benchmarks: the game's window, the real rules played to their
// busiest moment, the hardest scene the rules allow, and small helpers for timing, figures and
// arguments. Each benchmark lives in a file of its own (bench/benchmarks.h).
#pragma once

#include "game/LiveMode.h"

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// The fixed step every benchmark plays the rules with, as the whole-game tests do.
constexpr int FRAME_MS = 20;
// Frames drawn before timing starts, so shader variants and caches are settled.
constexpr int WARMUP_FRAMES = 20;
// The scripted player's firing range, in world units.
constexpr float FIRING_RANGE = 450.0f;

// The game's clock, in milliseconds, as the benchmarks advance it.
extern int nowMs;

// Monotonic time in seconds, and in nanoseconds.
double seconds();
long long monotonicNs();

[[noreturn]] void fail(const char* what);

// Opens the game's window (same display mode, size and start-up render state as the game) and
// leaves its context current, with the game's camera applied.
void openWindow();

// One idle pass of the game with the fixed step: the scripted input, the clock, the rules.
void playFrame(bool mayBlow = true);

size_t puffCount(const LiveMode& live);

// Plays the real rules from the title screen until the busiest moment: the third wave (two
// cleared), with split halves beside its seven clouds and five chains in flight. Fails if the
// game ends first.
void reachBusiestState();

// Turns the game's state into the hardest scene the rules allow, with the game's own objects:
// the third wave's seven clouds each split twice (28 pieces), and five chains blown from the
// player's cloud in five directions, each grown by its own update at a short frame time until
// just before it ends.
void buildHardestScene();

// The nearest-rank percentile p (0 to 1) of v.
double percentile(std::vector<double> v, double p);

// The value after the argument `name` (from argv[2] on), or the fallback.
int argInt(int argc, char** argv, const char* name, int fallback);
const char* argText(int argc, char** argv, const char* name, const char* fallback);

// Starts a program with the parent's environment, less the variables named in `drop` and plus
// `extra`, and gives back everything it writes to a pipe: its standard output, or (with
// `swapPipe`) the descriptor named in FUMORA_FIRST_SWAP_FD, standard output then going to
// /dev/null. `startNs` receives the monotonic time just before the spawn. Fails unless the
// program wrote something and exited with status 0.
std::string runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& drop,
                       std::vector<std::string> extra, bool swapPipe, long long& startNs);

} // namespace bench
