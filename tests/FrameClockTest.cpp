// The frame clock's step: integer milliseconds, clamped to 0.03 s, no lower bound.
#include "app/FrameClock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct ClockCase {
    const char* what;
    int previousSample; // -1: no tick before this one
    int sample;
    float expectedDelta;
};

const ClockCase CLOCK_CASES[] = {
    {"first tick is clamped however long start-up took", -1, 2345, 0.03f},
    {"two ticks in one millisecond", 1000, 1000, 0.0f},
    {"sixteen milliseconds", 1000, 1016, 0.016f},
    {"thirty milliseconds is not clamped", 1000, 1030, 0.03f},
    {"thirty-one milliseconds is clamped", 1000, 1031, 0.03f},
    {"a stall of seconds advances only thirty milliseconds", 1000, 9000, 0.03f},
};

class FrameClockTest : public ::testing::TestWithParam<ClockCase> {
protected:
    void SetUp() override {
        elapsedMs = 0;
        previousMs = 0;
        frameDelta = 0.0f;
    }
};

TEST_P(FrameClockTest, StepFollowsSamples) {
    const ClockCase& c = GetParam();
    if (c.previousSample >= 0) {
        advanceFrameClock(c.previousSample);
    }
    advanceFrameClock(c.sample);
    EXPECT_EQ(frameDelta, c.expectedDelta) << c.what;
    EXPECT_EQ(elapsedMs, c.sample);
    EXPECT_EQ(previousMs, c.sample);
}

// Each case is named after its description, in UpperCamel words.
std::string caseName(const ::testing::TestParamInfo<ClockCase>& info) {
    std::string name;
    bool wordStart = true;
    for (const char* c = info.param.what; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) == 0) {
            wordStart = true;
        } else {
            name +=
                wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            wordStart = false;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, FrameClockTest, ::testing::ValuesIn(CLOCK_CASES), caseName);

TEST(FrameClock, StartsAtZeroBeforeTheFirstTick) {
    // Static values, untouched by any test before this point in a fresh process.
    EXPECT_EQ(elapsedMs, 0);
    EXPECT_EQ(frameDelta, 0.0f);
}

TEST(FrameClock, NegativeStepIsNotClamped) {
    // GLUT's clock does not run backwards, but the clock has no lower bound of its own.
    advanceFrameClock(500);
    advanceFrameClock(490);
    EXPECT_EQ(frameDelta, -0.01f);
}

// A pause: the held time never reaches the game's clock, however long it is and however many
// ticks come during it, and the first step after it is an ordinary one.
TEST(FrameClock, HeldTimeDoesNotCount) {
    resetFrameClock();
    advanceFrameClock(1000);
    advanceFrameClock(1016);
    holdFrameClock(true);
    EXPECT_TRUE(frameClockHeld());
    for (const int sample : {1030, 1040, 5000, 3601016}) {
        advanceFrameClock(sample);
        EXPECT_EQ(elapsedMs, 1016) << sample;
        EXPECT_EQ(frameDelta, 0.0f) << sample;
    }
    holdFrameClock(false);
    advanceFrameClock(3601032);
    EXPECT_EQ(elapsedMs, 1032);
    EXPECT_EQ(frameDelta, 0.016f);
    // A second pause adds to the first.
    holdFrameClock(true);
    advanceFrameClock(3700000);
    holdFrameClock(false);
    advanceFrameClock(3700020);
    EXPECT_EQ(elapsedMs, 1052);
    resetFrameClock();
    EXPECT_FALSE(frameClockHeld());
    advanceFrameClock(2000);
    EXPECT_EQ(elapsedMs, 2000);
    resetFrameClock();
}

} // namespace
