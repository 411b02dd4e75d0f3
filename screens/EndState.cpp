// The end screen's picture choice and its timed exit.
#include "screens/EndState.h"

#include "app/FrameClock.h"
#include "app/assets.h"
#include "game/LiveMode.h"
#include "screens/keys.h"

namespace {
constexpr float PICTURE_SIZE = 800.0f;
// Keeps a click meant for the game from dismissing the result at once.
constexpr float CLICK_LOCK = 5.0f; // seconds
} // namespace

bool EndState::enter(State* previous) {
    sprite.scale = {PICTURE_SIZE, PICTURE_SIZE, PICTURE_SIZE};
    const bool won = static_cast<LiveMode*>(previous)->won;
    sprite.setTexture(won ? WIN_IMAGE : LOSE_IMAGE);
    enteredAt = static_cast<float>(elapsedMs / 1000.0);
    return true;
}

void EndState::draw() {
    sprite.draw();
}

int EndState::stillPicture() const {
    return 0;
}

void EndState::mouse(int button, int state, int, int) {
    if (button != LEFT_BUTTON || state != BUTTON_UP) {
        return;
    }
    const float now = static_cast<float>(elapsedMs / 1000.0);
    if (now - enteredAt > CLICK_LOCK) {
        quitGame();
    }
}
