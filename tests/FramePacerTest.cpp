// The frame cap's schedule, driven with made-up clock readings: no waiting, no timing.
#include "app/FramePacer.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t MS = 1000000; // nanoseconds
constexpr std::int64_t PERIOD_60 = 1000000000 / 60;

TEST(FramePacerTest, UncappedNeverWaits) {
    FramePacer pacer;
    EXPECT_FALSE(pacer.capped());
    for (const std::int64_t now : {std::int64_t{0}, std::int64_t{1}, std::int64_t{1}, 5 * MS}) {
        EXPECT_EQ(pacer.delayBefore(now), 0);
    }
    pacer.setRate(60);
    pacer.setRate(0);
    EXPECT_FALSE(pacer.capped());
    EXPECT_EQ(pacer.delayBefore(0), 0);
}

TEST(FramePacerTest, FastFramesWaitForTheirSlot) {
    FramePacer pacer;
    pacer.setRate(60);
    EXPECT_TRUE(pacer.capped());
    const std::int64_t start = 1000 * MS;
    EXPECT_EQ(pacer.delayBefore(start), 0) << "the first frame starts at once";
    // Frames that take 2 ms each wait out the rest of their slot; the slots stay on the grid.
    std::int64_t now = start + 2 * MS;
    for (int frame = 1; frame <= 120; ++frame) {
        const std::int64_t delay = pacer.delayBefore(now);
        EXPECT_EQ(now + delay, start + frame * PERIOD_60) << "frame " << frame;
        now += delay + 2 * MS;
    }
}

TEST(FramePacerTest, ASlowFrameIsNotMadeUpByRushing) {
    FramePacer pacer;
    pacer.setRate(100); // 10 ms a frame
    EXPECT_EQ(pacer.delayBefore(0), 0);
    // A little late: no wait, and the next slot keeps the grid.
    EXPECT_EQ(pacer.delayBefore(13 * MS), 0);
    EXPECT_EQ(pacer.delayBefore(15 * MS), 5 * MS);
    // A stall of many frames: the schedule starts again from now, one frame apart.
    EXPECT_EQ(pacer.delayBefore(500 * MS), 0);
    EXPECT_EQ(pacer.delayBefore(501 * MS), 9 * MS);
    EXPECT_EQ(pacer.delayBefore(511 * MS), 9 * MS);
}

TEST(FramePacerTest, ANewRateStartsAFreshSchedule) {
    FramePacer pacer;
    pacer.setRate(30);
    EXPECT_EQ(pacer.delayBefore(0), 0);
    pacer.setRate(1000);
    EXPECT_EQ(pacer.delayBefore(1 * MS), 0);
    EXPECT_EQ(pacer.delayBefore(1 * MS), 1 * MS);
}

struct RateCase {
    const char* what;
    int framesPerSecond;
    bool vsync;
    bool swapControl;
    int refreshRate;
    int paced;
};

TEST(FramePacerTest, VsyncWithoutSwapControlPacesAtTheDisplayWithinTheCap) {
    const RateCase cases[] = {
        {"bare command", 0, false, false, 75, 0},
        {"--fps alone is its own cap, whatever the display", 240, false, false, 75, 240},
        {"--fps alone where the swap interval could be set", 240, false, true, 75, 240},
        {"--vsync with swap control: the swap paces", 0, true, true, 75, 0},
        {"the menu's --vsync --fps 240 with swap control", 240, true, true, 75, 240},
        {"--vsync without swap control: the display's rate", 0, true, false, 75, 75},
        {"the menu's --vsync --fps 240 without swap control", 240, true, false, 144, 144},
        {"a cap below the display's rate stays", 30, true, false, 144, 30},
        {"a display that does not say counts as 60", 240, true, false, 0, 60},
        {"... and so for --vsync alone", 0, true, false, 0, 60},
    };
    for (const RateCase& c : cases) {
        EXPECT_EQ(pacedFrameRate(c.framesPerSecond, c.vsync, c.swapControl, c.refreshRate), c.paced)
            << c.what;
    }
}

} // namespace
