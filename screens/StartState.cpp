// The title screen's two pictures and its confirms.
#include "screens/StartState.h"

#include "app/assets.h"
#include "audio/SoundBank.h"
#include "game/LiveMode.h"
#include "platform/soundahead.h"
#include "screens/keys.h"

namespace {
constexpr float PICTURE_SIZE = 800.0f; // a square as wide as the logical view
} // namespace

bool StartState::enter(State*) {
    // In a page quitGame returns here, so entering may happen more than once; a fresh sprite drops
    // whatever the last visit left, including the instructions texture.
    sprite = Sprite();
    sprite.scale = {PICTURE_SIZE, PICTURE_SIZE, PICTURE_SIZE};
    sprite.position = {0.0f, 0.0f, 0.0f};
    sprite.setTexture(SPLASH_IMAGE);
    showingInstructions = 0;
    // Starting at Done makes every update a no-op where nothing is decoded ahead.
    musicAhead = decodesSoundAhead() ? MusicAhead::Wanted : MusicAhead::Done;
    return true;
}

void StartState::update() {
    switch (musicAhead) {
    // Each update takes one step at most, so the sign goes up in one call and the decode waits for
    // the next.
    case MusicAhead::Wanted:
        showDecoding(true);
        musicAhead = MusicAhead::Shown;
        break;
    case MusicAhead::Shown:
        prepareSoundAhead(MUSIC_SOUND);
        showDecoding(false);
        musicAhead = MusicAhead::Done;
        break;
    case MusicAhead::Done:
        break;
    }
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
    // 0 for the splash, 1 for the instructions: advance changes the number together with the
    // texture, which marks the still picture as needing a redraw.
    return showingInstructions;
}

void StartState::advance() {
    if (showingInstructions == 0) {
        showingInstructions = 1;
        sprite.setTexture(INSTRUCTIONS_IMAGE);
        return;
    }
    // This screen keeps State's default leave, which answers true, so the switch is not refused
    // here.
    switchTo(&liveMode);
}
