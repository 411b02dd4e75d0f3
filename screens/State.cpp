// Default screen behaviour and the screen switch.
#include "screens/State.h"

#include "app/FrameClock.h"
#include "game/LiveMode.h"
#include "platform/session.h"
#include "screens/StartState.h"

#include <cstdlib>

State* currentState = nullptr;

bool State::enter(State*) {
    return true;
}
bool State::leave(State*) {
    return true;
}
bool State::teardown(void*) {
    return true;
}
void State::mouse(int, int, int, int) {}
void State::motion(int, int) {}
void State::passiveMotion(int, int) {}
void State::keyboard(unsigned char, int, int) {}
void State::keyboardUp(unsigned char, int, int) {}
void State::special(int, int, int) {}
void State::specialUp(int, int, int) {}
void State::pauseKey() {}
void State::hidden() {}
void State::startButton() {
    pauseKey();
}

int State::stillPicture() const {
    return MOVING;
}

void switchTo(State* next) {
    State* old = currentState;
    if (old != nullptr && !old->leave(next)) {
        return;
    }
    // The new screen becomes current only after its enter has run, so enter still sees the old one.
    next->enter(old);
    currentState = next;
}

void quitGame() {
    if (quitEndsProcess()) {
        std::exit(0);
    }
    // The game's sounds end (its music plays on over the end screen) and so does its pause.
    liveMode.teardown(nullptr);
    holdFrameClock(false);
    switchTo(&startState);
}
