// The frame clock: integer milliseconds from GLUT, turned into a clamped step in seconds.
#include "app/FrameClock.h"

#include <GL/freeglut.h>

namespace {
// Longest step one update may take; longer stalls slow the game down instead.
constexpr double MAX_FRAME_DELTA = 0.03; // seconds
} // namespace

int elapsedMs = 0;
int previousMs = 0;
float frameDelta = 0.0f;

namespace {
bool held = false;
// The sample of the latest tick, and the held time already taken off the samples.
int latestSampleMs = 0;
int heldTotalMs = 0;
} // namespace

void tickFrameClock() {
    advanceFrameClock(glutGet(GLUT_ELAPSED_TIME));
}

void advanceFrameClock(int sampleMs) {
    if (held) {
        heldTotalMs += sampleMs - latestSampleMs;
    }
    latestSampleMs = sampleMs;
    const int nowMs = sampleMs - heldTotalMs;
    const int difference = nowMs - previousMs;
    elapsedMs = nowMs;
    previousMs = nowMs;
    frameDelta = static_cast<float>(difference / 1000.0);
    // The float is compared with the double, so a step of exactly 0.03f stays as it is.
    if (frameDelta > MAX_FRAME_DELTA) {
        frameDelta = static_cast<float>(MAX_FRAME_DELTA);
    }
}

void holdFrameClock(bool on) {
    held = on;
}

bool frameClockHeld() {
    return held;
}

void resetFrameClock() {
    elapsedMs = 0;
    previousMs = 0;
    frameDelta = 0.0f;
    held = false;
    latestSampleMs = 0;
    heldTotalMs = 0;
}
