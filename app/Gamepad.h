// Game controllers as the keys they stand for: stick and d-pad turn, A blows, Start pauses.
#pragma once

#include <vector>

// Every connected pad through SDL's game-controller support, turned into the current screen's
// key events. Several pads count as one: a key is held while any pad holds it.
class Gamepad {
public:
    // What one pad holds, as the game's keys.
    struct Held {
        bool left = false;
        bool right = false;
        bool blow = false;
    };

    // Reads what the pads did since the last call and sends it to the current screen, in order.
    // Its second call starts SDL's controller support on a thread of its own, so that no frame
    // waits for it; the pads are read once that has ended. Does nothing where SDL is missing.
    void poll();

    // A pad's state changed: sends a press or a release for each key that the pads together now
    // hold differently from before.
    void update(int pad, const Held& held);
    // A pad went away: whatever only it held is released.
    void remove(int pad);
    // Start went down on a pad.
    void start();
    // Whether SDL's controller support has yet to start, or is starting now.
    bool starting() const;

    // What the pads together hold, as the screens last heard it.
    Held sent;

private:
    struct Pad {
        int id; // SDL's instance id
        Held held;
    };
    std::vector<Pad> pads;
    int polls = 0;
    bool running = false;
};

// The game's pads, polled by the idle callback.
extern Gamepad gamepad;
