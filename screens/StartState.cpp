// The title screen's two pictures and its confirms.
#include "screens/StartState.h"

#include "app/assets.h"
#include "game/LiveMode.h"
#include "screens/keys.h"

namespace {
constexpr float PICTURE_SIZE = 800.0f; // a square as wide as the logical view
} // namespace

bool StartState::enter(State*) {
    sprite = Sprite();
    sprite.scale = {PICTURE_SIZE, PICTURE_SIZE, PICTURE_SIZE};
    sprite.position = {0.0f, 0.0f, 0.0f};
    sprite.setTexture(SPLASH_IMAGE);
    showingInstructions = 0;
    return true;
}

void StartState::draw() {
    sprite.draw();
}

void StartState::mouse(int button, int state, int, int) {
    if (button == LEFT_BUTTON && state == BUTTON_UP) {
        advance();
    }
}

void StartState::keyboard(unsigned char key, int, int) {
    if (key == KEY_SPACE || key == KEY_RETURN) {
        advance();
    }
}

void StartState::startButton() {
    advance();
}

int StartState::stillPicture() const {
    return showingInstructions;
}

void StartState::advance() {
    if (showingInstructions == 0) {
        showingInstructions = 1;
        sprite.setTexture(INSTRUCTIONS_IMAGE);
        return;
    }
    switchTo(&liveMode);
}
