// The opt-in frame cap: spaces the idle passes so that at most N frames a second are drawn.
#pragma once

#include <cstdint>

// Keeps the schedule of frame start times; a rate of 0 means uncapped, and then it never waits.
class FramePacer {
public:
    // Frames per second; 0 switches the cap off.
    void setRate(int framesPerSecond);
    bool capped() const { return periodNs != 0; }

    // For a frame about to start at nowNs (a monotonic clock): how long to wait first, in
    // nanoseconds. Advances the schedule by one frame; after a stall longer than a frame the
    // schedule starts again from now instead of racing to catch up.
    std::int64_t delayBefore(std::int64_t nowNs);

    // Waits on the steady clock until the next frame is due; returns at once when uncapped.
    void waitForNextFrame();

private:
    std::int64_t periodNs = 0;
    std::int64_t nextDueNs = 0;
    bool started = false;
};

// The cap for the game's options: --fps N alone caps at N. With --vsync the swap interval paces
// the frames where it can be set (swapControl); where it cannot, the frames are paced at the
// display's refresh rate (refreshRate, 0 where unknown, which counts as 60), or at N when that
// is lower. 0: uncapped.
int pacedFrameRate(int framesPerSecond, bool vsync, bool swapControl, int refreshRate);

// The game's one pacer, set from --fps and used by the idle callback.
extern FramePacer framePacer;
