// The program's static objects: after a whole road through the screens, exit(0) tears them
// down in reverse order without touching anything already gone (the sanitizer build checks
// every access on the way out).
#include "game/LiveMode.h"
#include "render/TextureCache.h"
#include "screens/EndState.h"
#include "screens/StartState.h"
#include "support/GameDriver.h"
#include "support/GlWindow.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(StaticLifetime, ExitAfterAWholeRoadThroughTheScreensIsClean) {
    // Re-run the binary for the child: a forked copy would share the X connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            openTestWindow();
            GameDriver game;
            game.drawing = true;
            game.startGame();
            liveMode.fireHeld = true;
            for (int i = 0; i < 100; ++i) {
                game.frame(20);
            }
            liveMode.player.hurt();
            liveMode.won = true;
            switchTo(&endState);
            game.frame(20);
            // Every screen's sprite and the game's objects now hold textures, and the music
            // plays: the static destructors release them after the cache is gone.
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StaticLifetime, ExitWithoutEverEnteringTheGameIsClean) {
    // Re-run the binary for the child: a forked copy would share the X connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The gameplay screen closes the sound library on the way out even if it never opened it.
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
}

} // namespace
