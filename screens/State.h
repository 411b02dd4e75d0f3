// The screen interface, the one current screen and the switch between screens.
#pragma once

// A full-window screen; every operation has a default body, so a screen overrides only what it
// handles.
class State {
public:
    explicit State(const char* screenName) : name(screenName) {}
    virtual ~State() {}

    // Called with the screen being left (null on the first switch); the result is ignored.
    virtual bool enter(State* previous);
    // Called with the screen about to be entered; answering false cancels the switch.
    virtual bool leave(State* next);
    virtual bool teardown(void* unused);
    virtual void draw() {}
    virtual void update() {}
    virtual void mouse(int button, int state, int x, int y);
    virtual void motion(int x, int y);
    virtual void passiveMotion(int x, int y);
    virtual void keyboard(unsigned char key, int x, int y);
    virtual void keyboardUp(unsigned char key, int x, int y);
    virtual void special(int key, int x, int y);
    virtual void specialUp(int key, int x, int y);
    // P, the Pause key or a pad's Start; the gameplay screen pauses or plays on.
    virtual void pauseKey();
    // The window was iconified or fully covered; the gameplay screen pauses.
    virtual void hidden();
    // A pad's Start button: pauses where pauseKey does, and confirms where a click does.
    virtual void startButton();
    // Which still picture the screen shows: a number of the screen's own that changes whenever
    // its picture does, or MOVING while the picture moves from frame to frame. A still picture
    // needs drawing only when it changes or the window system asks for it.
    virtual int stillPicture() const;

    static constexpr int MOVING = -1;

    const char* name;
};

// The screen that receives every event; null until the first switch.
extern State* currentState;

// The only way the current screen changes: asks the current screen to leave, then enters next.
void switchTo(State* next);

// Ends the game: where quitting ends the process, through exit(), so static clean-up runs on
// every way out; in a page, back to the title, where a new game can start.
void quitGame();
