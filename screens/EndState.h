// The end screen: the win or lose picture, and a click that ends the program.
#pragma once

#include "render/Sprite.h"
#include "screens/State.h"

// Shows how the game ended; a left-button release more than 5 s after entry quits.
class EndState : public State {
public:
    explicit EndState(const char* screenName) : State(screenName) {}
    ~EndState() override {}

    // previous is always the gameplay screen, whose won flag picks the picture.
    bool enter(State* previous) override;
    void draw() override;
    void mouse(int button, int state, int x, int y) override;
    // The one picture, standing still.
    int stillPicture() const override;

    Sprite sprite;
    float enteredAt = 0.0f; // seconds on the frame clock
};

extern EndState endState;
