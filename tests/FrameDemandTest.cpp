// When a frame is asked for: every pass while the picture moves, once for a still picture, again
// when it changes or the window system asks; the bare loop's still screens every pass.
#include "app/FrameDemand.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Passed as stillPicture when the picture changes by itself; every pass with it expects a frame.
// The other values, 0 and 1, number still pictures.
constexpr int MOVING = -1;
// Only the addresses of these two stand for screens. Both hold 0, so the case that goes from TITLE
// to GAME with picture 0 passes only if screens are told apart by pointer, not by value.
const int TITLE = 0;
const int GAME = 0;

// One idle pass: what the screen shows, whether the window asked first, and the answer wanted.
struct Pass {
    const int* screen;
    int stillPicture;
    // With stillScreensOnDemand false, this is what lets a still picture rest: a paused picture 0
    // is drawn once, an unpaused one on each pass.
    bool paused;
    bool windowAsked;
    // The answer wanted() must give; resting() must then give the opposite.
    bool frame;
};

// The passes run in order on one FrameDemand, so each expected answer depends on the passes before
// it.
struct DemandCase {
    const char* what;
    bool stillScreensOnDemand;
    std::vector<Pass> passes;
};

const DemandCase CASES[] = {
    {"a game in play gets a frame every pass",
     false,
     {{&GAME, MOVING, false, false, true}, {&GAME, MOVING, false, false, true}}},
    {"a paused game: its frame once, then only when the window asks",
     false,
     {{&GAME, MOVING, false, false, true},
      {&GAME, 0, true, false, true},
      {&GAME, 0, true, false, false},
      {&GAME, 0, true, false, false},
      {&GAME, 0, true, true, true},
      {&GAME, 0, true, false, false},
      {&GAME, MOVING, false, false, true}}},
    {"played on and paused again: the new paused frame is drawn",
     false,
     {{&GAME, 0, true, false, true},
      {&GAME, 0, true, false, false},
      {&GAME, MOVING, false, false, true},
      {&GAME, 0, true, false, true},
      {&GAME, 0, true, false, false}}},
    {"the bare loop draws the title every pass, asked or not",
     false,
     {{&TITLE, 0, false, false, true},
      {&TITLE, 0, false, false, true},
      {&TITLE, 0, false, true, true}}},
    {"on demand, the title is drawn once per picture and per ask",
     true,
     {{&TITLE, 0, false, false, true},
      {&TITLE, 0, false, false, false},
      {&TITLE, 1, false, false, true},
      {&TITLE, 1, false, false, false},
      {&TITLE, 1, false, true, true},
      {&TITLE, 1, false, false, false}}},
    {"on demand, another screen with the same picture number is drawn",
     true,
     {{&TITLE, 0, false, false, true},
      {&GAME, 0, false, false, true},
      {&GAME, 0, false, false, false}}},
    {"an ask while the picture moves is not left over for the next still picture",
     true,
     {{&GAME, MOVING, false, true, true},
      {&GAME, 0, true, false, true},
      {&GAME, 0, true, false, false}}},
};

TEST(FrameDemandTest, StillPicturesAreDrawnOnceAndAgainOnlyWhenTheyChangeOrAreAskedFor) {
    for (const DemandCase& c : CASES) {
        // A new object per case, so the last picture drawn in one case cannot suppress the first
        // frame of the next.
        FrameDemand demand;
        demand.setStillScreensOnDemand(c.stillScreensOnDemand);
        for (size_t i = 0; i < c.passes.size(); ++i) {
            const Pass& pass = c.passes[i];
            if (pass.windowAsked) {
                // Must come before wanted(), so that the ask counts for this pass. One ask yields
                // one frame: the next pass with the same still picture expects none.
                demand.windowAsked();
            }
            EXPECT_EQ(demand.wanted(pass.screen, pass.stillPicture, pass.paused), pass.frame)
                << c.what << ", pass " << i;
            EXPECT_EQ(demand.resting(), !pass.frame) << c.what << ", pass " << i;
        }
    }
}

} // namespace
