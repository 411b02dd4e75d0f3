// Test support: plays the real game frame by frame with a fixed frame time, as the idle and
// display callbacks would, without a main loop.
#pragma once

#include "game/LiveMode.h"

// Drives the global screens through the frame clock. Pictures and sounds are looked up in a
// scratch working directory with no assets, so every load fails quietly and the rules run alone.
class GameDriver {
public:
    GameDriver();

    // Enters the title screen and confirms twice, which enters the gameplay screen.
    void startGame();
    // Advances the frame clock by ms and runs one update and one draw of the current screen.
    void frame(int ms);
    // A frame of time step 0: nothing moves, grows or ages, so rules can be tested in place.
    void stillFrame() { frame(0); }

    bool inGame() const;
    bool onEndScreen() const;

    int nowMs = 1000;
    int frames = 0;
    // Whether frame() also draws (needs a window; off for pure rules tests).
    bool drawing = false;
};

// Replaces every evil cloud with one of the given size at the given place, at rest.
void placeSingleCloud(LiveMode& game, float x, float y, float size);
