// The title screen: the splash picture, then the instructions, then the game.
#pragma once

#include "render/Sprite.h"
#include "screens/State.h"

// Shows the splash; the first confirm shows the instructions, the second starts the game.
class StartState : public State {
public:
    explicit StartState(const char* screenName) : State(screenName) {}
    ~StartState() override {}

    bool enter(State* previous) override;
    // Where the music is decoded ahead (in a page), decodes it on the title's second frame.
    void update() override;
    void draw() override;
    // A left-button release confirms.
    void mouse(int button, int state, int x, int y) override;
    // Space or Return confirms.
    void keyboard(unsigned char key, int x, int y) override;
    // A pad's Start confirms.
    void startButton() override;
    // The splash or the instructions, standing still.
    int stillPicture() const override;
    // One confirm: from the splash to the instructions, or from the instructions to the game.
    void advance();

    Sprite sprite;
    int showingInstructions = 0;
    // The decode ahead: wanted on entering, the busy sign shown on the first frame, done on the
    // next, after the page has painted the sign.
    enum class MusicAhead { Wanted, Shown, Done } musicAhead = MusicAhead::Done;
};

extern StartState startState;
