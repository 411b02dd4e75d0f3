// A display mode's refresh rate from its timings, as RandR reports them.
#include "platform/refreshrate.h"

#include <gtest/gtest.h>

namespace {

// The totals include blanking, so they exceed the visible size: 1920x1080 has 2200 by 1125.
struct ModeCase {
    const char* what;
    unsigned long pixelClock; // Hz
    unsigned int totalWidth;
    unsigned int totalHeight;
    bool interlaced;
    bool doubleScan;
    int rate;
};

// The rate is clock / (width * height), doubled for interlaced modes and halved for double scan,
// then rounded. 74250000 / 2475000 is 30, doubled to 60; 12587000 / 104800 is about 120, halved to
// 60. A zero clock or total gives 0.
TEST(RefreshRateTest, ModeTimingsGiveTheRateInWholeFramesASecond) {
    const ModeCase cases[] = {
        {"1920x1080 at 60 (CEA)", 148500000, 2200, 1125, false, false, 60},
        {"1920x1080 at 59.94 rounds to 60", 148352000, 2200, 1125, false, false, 60},
        {"1920x1080 at 144", 325080000, 2080, 1085, false, false, 144},
        {"800x600 at 75 (VESA)", 49500000, 1056, 625, false, false, 75},
        {"1920x1080i: two fields a frame", 74250000, 2200, 1125, true, false, 60},
        {"320x240 double-scanned", 12587000, 400, 262, false, true, 60},
        {"a virtual screen's mode without a clock", 0, 0, 0, false, false, 0},
        {"a clock without totals", 148500000, 0, 1125, false, false, 0},
    };
    for (const ModeCase& c : cases) {
        // EXPECT lets the remaining rows run after a failure, and what names the failing one.
        EXPECT_EQ(
            refreshRateOf(c.pixelClock, c.totalWidth, c.totalHeight, c.interlaced, c.doubleScan),
            c.rate)
            << c.what;
    }
}

} // namespace
