// The gameplay screen: everything one game needs, its set-up, drawing, input and rules.
#pragma once

#include "audio/SoundBank.h"
#include "game/EvilCloud.h"
#include "game/PlayerCloud.h"
#include "game/Shot.h"
#include "render/Sprite.h"
#include "screens/State.h"

#include <memory>
#include <vector>

// The screen on which the game is played, from the first wave to the win or the loss.
class LiveMode : public State {
public:
    explicit LiveMode(const char* screenName) : State(screenName) {}
    // Frees the game's objects and shuts the sound library down; runs at process exit.
    ~LiveMode() override;

    // Sets up a new game: sounds and music, backgrounds, the player's cloud, the first wave, and
    // then the paused picture.
    bool enter(State* previous) override;
    // Stops the sounds and frees every cloud and chain; nothing in the game calls it.
    bool teardown(void* unused) override;
    void draw() override;
    // One frame of the game's rules.
    void update() override;
    void keyboard(unsigned char key, int x, int y) override;
    void keyboardUp(unsigned char key, int x, int y) override;
    void special(int key, int x, int y) override;
    void specialUp(int key, int x, int y) override;
    void pauseKey() override;
    void hidden() override;
    // Still while paused, moving while played.
    int stillPicture() const override;

    // Pauses the game or plays on: while paused the rules do not run, the frame clock is held,
    // the sound waits where it is and the paused picture covers the frozen scene. The keys and
    // buttons still go up and down, so none is stuck or lost when play goes on.
    void setPaused(bool on);

    // Appends a wave of level * 2 + 3 evil clouds away from the player's cloud.
    void spawnWave();

    bool won = false; // how the last game ended; written just before the switch to the end
    bool leftHeld = false;
    bool rightHeld = false;
    bool fireHeld = false;
    SoundBank sounds;
    std::vector<std::unique_ptr<EvilCloud>> clouds;
    std::vector<std::unique_ptr<Shot>> shots; // the first puff of every chain in flight
    PlayerCloud player;
    Sprite background;
    Sprite cloudLayer;
    float lastBlowTime = 0.0f; // frame-clock seconds
    int level = 0;             // waves cleared
    bool paused = false;
    Sprite pausedPicture; // textured at the first entry, after the first wave

private:
    // Shrinks the hit cloud at index and splits a second half off it, both veering away from
    // the chain's direction.
    void split(int index, const Shot& chain);
    // Makes a blow: pushes the player's cloud and starts a new chain.
    void blow(float now);
};

extern LiveMode liveMode;
