// Test support: the frame-by-frame game driver.
#include "support/GameDriver.h"

#include "app/FrameClock.h"
#include "game/rand15.h"
#include "screens/EndState.h"
#include "screens/StartState.h"

#include <cstdlib>
#include <filesystem>

GameDriver::GameDriver() {
    // Nothing is ever written there; it only has to hold no ./img or ./sounds.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / "fumora-no-assets";
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Several tests may run in one process: start each from a fresh run's state.
    currentState = nullptr;
    liveMode.clouds.clear();
    liveMode.shots.clear();
    liveMode.won = false;
    rand15State = 1;
    resetFrameClock();
}

void GameDriver::startGame() {
    advanceFrameClock(nowMs);
    switchTo(&startState);
    startState.advance();
    startState.advance();
}

void GameDriver::frame(int ms) {
    nowMs += ms;
    advanceFrameClock(nowMs);
    currentState->update();
    if (drawing) {
        currentState->draw();
    }
    ++frames;
}

bool GameDriver::inGame() const {
    return currentState == &liveMode;
}

bool GameDriver::onEndScreen() const {
    return currentState == &endState;
}

void placeSingleCloud(LiveMode& game, float x, float y, float size) {
    game.clouds.clear();
    game.clouds.push_back(
        std::make_unique<EvilCloud>(Vec3{x, y, 0.0f}, Vec3{0.0f, 0.0f, 0.0f}, size));
}
