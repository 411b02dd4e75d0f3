// The gameplay screen: everything one game needs.
#pragma once

#include "screens/State.h"

// The screen on which the game is played.
class LiveMode : public State {
public:
    explicit LiveMode(const char* name) : State(name) {}
    ~LiveMode() override {}

    bool won = false;
};

extern LiveMode liveMode;
