// The title and end screens: which inputs confirm, the pictures they show, the end's click lock.
#include "app/FrameClock.h"
#include "app/assets.h"
#include "game/LiveMode.h"
#include "render/TextureCache.h"
#include "screens/EndState.h"
#include "screens/StartState.h"
#include "screens/keys.h"
#include "support/GameDriver.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int RIGHT_BUTTON = 2;
constexpr int BUTTON_DOWN = 0;

struct Input {
    const char* what;
    std::function<void(State&)> send;
    bool confirms;
};

const std::vector<Input> INPUTS = {
    {"Space", [](State& s) { s.keyboard(KEY_SPACE, 0, 0); }, true},
    {"Return", [](State& s) { s.keyboard(KEY_RETURN, 0, 0); }, true},
    {"left release", [](State& s) { s.mouse(LEFT_BUTTON, BUTTON_UP, 5, 5); }, true},
    {"left press", [](State& s) { s.mouse(LEFT_BUTTON, BUTTON_DOWN, 5, 5); }, false},
    {"right release", [](State& s) { s.mouse(RIGHT_BUTTON, BUTTON_UP, 5, 5); }, false},
    {"Space released", [](State& s) { s.keyboardUp(KEY_SPACE, 0, 0); }, false},
    {"Right arrow", [](State& s) { s.special(KEY_RIGHT, 0, 0); }, false},
    {"letter a", [](State& s) { s.keyboard('a', 0, 0); }, false},
};

class TitleScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ::testing::internal::CaptureStdout();
        game.nowMs = 1000;
        advanceFrameClock(game.nowMs);
        switchTo(&startState);
    }
    void TearDown() override { ::testing::internal::GetCapturedStdout(); }
    GameDriver game;
};

TEST_F(TitleScreen, OnlyConfirmsMoveFromSplashToInstructions) {
    for (const Input& input : INPUTS) {
        switchTo(&startState); // the title screen never refuses, so it can be re-entered
        EXPECT_EQ(startState.sprite.texture, TextureCache::acquire(SPLASH_IMAGE));
        input.send(startState);
        EXPECT_EQ(startState.showingInstructions, input.confirms ? 1 : 0) << input.what;
        EXPECT_EQ(startState.sprite.texture == TextureCache::acquire(INSTRUCTIONS_IMAGE),
                  input.confirms)
            << input.what;
        EXPECT_FLOAT_EQ(startState.sprite.scale.x, 800.0f);
        EXPECT_EQ(currentState, &startState) << input.what;
    }
}

TEST_F(TitleScreen, AnyTwoConfirmsInARowReachTheGame) {
    const Input& space = INPUTS[0];
    const Input& click = INPUTS[2];
    click.send(startState);
    space.send(startState);
    EXPECT_EQ(currentState, &liveMode);
    // The release of the Space that confirmed now reaches the game.
    liveMode.keyboard(KEY_SPACE, 0, 0);
    currentState->keyboardUp(KEY_SPACE, 0, 0);
    EXPECT_FALSE(liveMode.fireHeld);
}

class EndScreen : public ::testing::Test {
protected:
    void SetUp() override { ::testing::internal::CaptureStdout(); }
    void TearDown() override { ::testing::internal::GetCapturedStdout(); }

    void endGame(bool won, int atMs) {
        advanceFrameClock(atMs);
        liveMode.won = won;
        currentState = &liveMode;
        switchTo(&endState);
    }
    GameDriver game;
};

TEST_F(EndScreen, ShowsThePictureOfTheOutcome) {
    endGame(true, 2000);
    EXPECT_EQ(endState.sprite.texture, TextureCache::acquire(WIN_IMAGE));
    EXPECT_FLOAT_EQ(endState.sprite.scale.y, 800.0f);
    EXPECT_FLOAT_EQ(endState.enteredAt, 2.0f);
    endGame(false, 3000);
    EXPECT_EQ(endState.sprite.texture, TextureCache::acquire(LOSE_IMAGE));
}

struct ClickCase {
    const char* what;
    int clickMs; // frame-clock time of the latest frame before the click; entered at 10000
    bool quits;
};

TEST_F(EndScreen, ClickQuitsOnlyMoreThanFiveSecondsAfterEntry) {
    // Re-run the binary for the child: a forked copy would share the X connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ClickCase cases[] = {
        {"at once", 10000, false},
        {"exactly five seconds", 15000, false},
        {"just after five seconds", 15001, true},
    };
    // Each click runs in a child process: one that quits exits with 0, one that is ignored
    // reaches the _Exit(7) after it.
    for (const ClickCase& c : cases) {
        endGame(false, 10000);
        advanceFrameClock(c.clickMs);
        EXPECT_EXIT(
            {
                endState.mouse(LEFT_BUTTON, BUTTON_UP, 1, 1);
                std::_Exit(7);
            },
            ::testing::ExitedWithCode(c.quits ? 0 : 7), "")
            << c.what;
    }
    // Other buttons, presses and keys never quit, however late.
    advanceFrameClock(60000);
    EXPECT_EXIT(
        {
            endState.mouse(LEFT_BUTTON, BUTTON_DOWN, 1, 1);
            endState.mouse(RIGHT_BUTTON, BUTTON_UP, 1, 1);
            endState.keyboard(KEY_SPACE, 0, 0);
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// What each screen's picture does, as the loop hears it: the title's two pictures and the end
// picture stand still, each its own; the game moves until it is paused.
TEST(ScreenPictures, TitleAndEndStandStillTheGameOnlyWhilePaused) {
    ::testing::internal::CaptureStdout();
    GameDriver game;
    switchTo(&startState);
    const int splash = startState.stillPicture();
    startState.advance();
    const int instructions = startState.stillPicture();
    EXPECT_GE(splash, 0);
    EXPECT_GE(instructions, 0);
    EXPECT_NE(splash, instructions);
    startState.advance();
    ASSERT_EQ(currentState, &liveMode);
    EXPECT_EQ(liveMode.stillPicture(), State::MOVING);
    liveMode.pauseKey();
    EXPECT_GE(liveMode.stillPicture(), 0);
    liveMode.pauseKey();
    EXPECT_EQ(liveMode.stillPicture(), State::MOVING);
    liveMode.won = true;
    switchTo(&endState);
    EXPECT_GE(endState.stillPicture(), 0);
    ::testing::internal::GetCapturedStdout();
}

} // namespace
