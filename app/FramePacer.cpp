// The frame cap's schedule and its wait on the steady clock.
#include "app/FramePacer.h"

#include <chrono>
#include <thread>

namespace {
constexpr std::int64_t NS_PER_SECOND = 1000000000;
// The refresh rate of a display that does not say: by far the commonest.
constexpr int USUAL_REFRESH_RATE = 60;
} // namespace

FramePacer framePacer;

void FramePacer::setRate(int framesPerSecond) {
    // Whole nanoseconds, fraction dropped: 60 gives 16666666. A negative rate counts as uncapped,
    // like 0.
    periodNs = framesPerSecond > 0 ? NS_PER_SECOND / framesPerSecond : 0;
    // Makes the next delayBefore schedule from its own time, not from a due time left by the old
    // rate.
    started = false;
}

std::int64_t FramePacer::delayBefore(std::int64_t nowNs) {
    if (periodNs == 0) {
        return 0;
    }
    if (!started || nowNs - nextDueNs >= periodNs) {
        started = true;
        nextDueNs = nowNs + periodNs;
        return 0;
    }
    const std::int64_t delay = nextDueNs > nowNs ? nextDueNs - nowNs : 0;
    // Steps from the old slot, not from now, so a slightly late frame doesn't shift later ones:
    // with a 10 ms period, due at 20 and now 24, the delay is 0 and the next slot is 30.
    nextDueNs += periodNs;
    return delay;
}

void FramePacer::waitForNextFrame() {
    if (!capped()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const std::int64_t delay =
        delayBefore(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    if (delay > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay));
    }
}

int pacedFrameRate(int framesPerSecond, bool vsync, bool swapControl, int refreshRate) {
    if (!vsync || swapControl) {
        return framesPerSecond;
    }
    const int displayRate = refreshRate > 0 ? refreshRate : USUAL_REFRESH_RATE;
    // At a display rate of 60, asking for 30 gives 30, while 144 or 0 gives 60.
    return framesPerSecond > 0 && framesPerSecond < displayRate ? framesPerSecond : displayRate;
}
