// GLUT event routing, the global quit keys and the per-frame idle/display pair.
#include "app/callbacks.h"

#include "app/Camera.h"
#include "app/FrameClock.h"
#include "app/FrameDemand.h"
#include "app/FramePacer.h"
#include "app/Gamepad.h"
#include "audio/fsound.h"
#include "platform/eventwait.h"
#include "platform/keyboard.h"
#include "screens/State.h"

#include <GL/freeglut.h>
#include <bitset>
#include <cstdlib>
#include <set>

namespace {
constexpr unsigned char KEY_ESCAPE = 27;
// GLUT delivers Ctrl+Q as this control code.
constexpr unsigned char KEY_CTRL_Q = 17;
constexpr unsigned char KEY_RETURN = 13;
// Longest rest on a still picture without a window event: the pads and the switching keys,
// which arrive beside GLUT's events, are read at least this often.
constexpr int REST_WAKE_UP = 25; // milliseconds

// The keys the screens have seen go down and not yet up, so that they can be let go together,
// and where the pointer was at the last key event.
std::bitset<256> heldKeys;
std::set<int> heldSpecialKeys;
int lastKeyX = 0;
int lastKeyY = 0;

bool isKey(unsigned char key, char lower) {
    return key == lower || key == lower - 'a' + 'A';
}

// Neither Ctrl nor Alt held with the key; Shift is fine. Asked only of keys that need it, since
// GLUT knows the modifiers only inside its own input callbacks.
bool plainKey() {
    return (glutGetModifiers() & (GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT)) == 0;
}

// Does what a switching key asks for.
void act(KeyAction action) {
    switch (action) {
    case KeyAction::Pause:
        if (currentState != nullptr) {
            currentState->pauseKey();
        }
        break;
    case KeyAction::Mute:
        fsoundMute(!fsoundMuted());
        break;
    case KeyAction::Fullscreen:
        toggleFullscreen();
        break;
    case KeyAction::Quit:
        quitGame();
        break;
    }
}

// A switching key from GLUT: acted on here only where the keys are not watched on their own.
void switchingKey(KeyAction action) {
    if (!keyboardWatched()) {
        act(action);
    }
}

// Whether the player last asked for fullscreen. GLUT's own flag is no guide in the reshape that
// the switch causes: freeglut on Windows resizes the window (and so reshapes) before it sets it.
bool fullscreenWanted = false;
// The window's size before fullscreen, and fullscreen's own. On the way back the window may
// report fullscreen's size once more after it is back at its old one (freeglut on Windows under
// Wine does): until the player gives it a size of their own, such a report is answered with the
// old size, never with a 4:3 window that wide.
int windowedWidth = 0;
int windowedHeight = 0;
int fullWidth = 0;
int fullHeight = 0;
bool leavingFullscreen = false;

// Maps a window position through the view's rectangle, for a letterboxed window.
void toView(int& x, int& y) {
    if (activeCamera != nullptr) {
        activeCamera->toView(x, y);
    }
}
} // namespace

void toggleFullscreen() {
    fullscreenWanted = !fullscreenWanted;
    if (activeCamera != nullptr) {
        if (fullscreenWanted && !leavingFullscreen) {
            windowedWidth = activeCamera->windowWidth;
            windowedHeight = activeCamera->windowHeight;
        }
        if (!fullscreenWanted) {
            fullWidth = activeCamera->windowWidth;
            fullHeight = activeCamera->windowHeight;
        }
        activeCamera->fullscreen = fullscreenWanted;
    }
    leavingFullscreen = !fullscreenWanted;
    glutFullScreenToggle();
}

void onReshape(int width, int height) {
    frameDemand.windowAsked();
    if (activeCamera == nullptr) {
        return;
    }
    const bool windowed = width == windowedWidth && height == windowedHeight;
    const bool full = width == fullWidth && height == fullHeight;
    if (leavingFullscreen && !windowed && !full) {
        leavingFullscreen = false;
    }
    // Fullscreen asked for, the window takes the screen's shape and is not asked to be 4:3;
    // a window manager that refuses leaves the view letterboxed in the window as it is.
    activeCamera->fullscreen = fullscreenWanted || leavingFullscreen;
    activeCamera->reshape(width, height);
    if (leavingFullscreen && full) {
        glutReshapeWindow(windowedWidth, windowedHeight);
    }
}

void onDisplay() {
    if (activeCamera != nullptr) {
        activeCamera->clearFrame();
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glPushMatrix();
    if (currentState != nullptr) {
        currentState->draw();
    }
    glPopMatrix();
    glutSwapBuffers();
}

void onIdle() {
    // A still picture that is drawn already: nothing to do until an event comes. Otherwise the
    // next frame starts at once, or, with a cap, in its slot.
    if (frameDemand.resting()) {
        waitForWindowEvents(REST_WAKE_UP);
    } else {
        framePacer.waitForNextFrame();
    }
    if (keyboardFocusLost()) {
        releaseHeldKeys();
    }
    // Input that GLUT does not deliver, as the screens' own events, before the frame's rules.
    for (const KeyAction action : keyActions()) {
        act(action);
    }
    gamepad.poll();
    tickFrameClock();
    if (currentState != nullptr) {
        currentState->update();
    }
    const int still = currentState != nullptr ? currentState->stillPicture() : State::MOVING;
    if (frameDemand.wanted(currentState, still, frameClockHeld())) {
        glutPostRedisplay();
    }
}

void onMouse(int button, int state, int x, int y) {
    toView(x, y);
    if (currentState != nullptr) {
        currentState->mouse(button, state, x, y);
    }
}

void onMotion(int x, int y) {
    toView(x, y);
    if (currentState != nullptr) {
        currentState->motion(x, y);
    }
}

void onPassiveMotion(int x, int y) {
    toView(x, y);
    if (currentState != nullptr) {
        currentState->passiveMotion(x, y);
    }
}

void onKeyboard(unsigned char key, int x, int y) {
    if (key == KEY_ESCAPE || key == KEY_CTRL_Q) {
        quitGame();
        return;
    }
    // Alt+Return is the fullscreen chord. Ctrl+M arrives as Return too: a player pressing it
    // means no confirm, so Return with Ctrl moves no title picture on, and neither mutes.
    if (key == KEY_RETURN && !plainKey()) {
        if ((glutGetModifiers() & GLUT_ACTIVE_CTRL) == 0) {
            switchingKey(KeyAction::Fullscreen);
        }
        return;
    }
    if (isKey(key, 'm') || isKey(key, 'p')) {
        if (plainKey()) {
            switchingKey(isKey(key, 'm') ? KeyAction::Mute : KeyAction::Pause);
        }
        return;
    }
    // A held key's repeats come as more key-downs (the window system is asked for them so, see
    // watchKeyboard): they are no new presses, so a title picture moves on once per press.
    if (heldKeys.test(key)) {
        return;
    }
    heldKeys.set(key);
    lastKeyX = x;
    lastKeyY = y;
    if (currentState != nullptr) {
        currentState->keyboard(key, x, y);
    }
}

void onKeyboardUp(unsigned char key, int x, int y) {
    if (isKey(key, 'm') || isKey(key, 'p')) {
        return;
    }
    heldKeys.reset(key);
    lastKeyX = x;
    lastKeyY = y;
    if (currentState != nullptr) {
        currentState->keyboardUp(key, x, y);
    }
}

void onSpecial(int key, int x, int y) {
    if (key == GLUT_KEY_F4 && (glutGetModifiers() & GLUT_ACTIVE_ALT) != 0) {
        quitGame();
        return;
    }
    if (key == GLUT_KEY_F11) {
        if (plainKey()) {
            switchingKey(KeyAction::Fullscreen);
        }
        return;
    }
    if (!heldSpecialKeys.insert(key).second) {
        return;
    }
    lastKeyX = x;
    lastKeyY = y;
    if (currentState != nullptr) {
        currentState->special(key, x, y);
    }
}

void onSpecialUp(int key, int x, int y) {
    if (key == GLUT_KEY_F11) {
        return;
    }
    heldSpecialKeys.erase(key);
    lastKeyX = x;
    lastKeyY = y;
    if (currentState != nullptr) {
        currentState->specialUp(key, x, y);
    }
}

void releaseHeldKeys() {
    for (int key = 0; key < static_cast<int>(heldKeys.size()); ++key) {
        if (heldKeys.test(key)) {
            onKeyboardUp(static_cast<unsigned char>(key), lastKeyX, lastKeyY);
        }
    }
    const std::set<int> specialKeys = heldSpecialKeys;
    for (const int key : specialKeys) {
        onSpecialUp(key, lastKeyX, lastKeyY);
    }
}

void onWindowStatus(int status) {
    frameDemand.windowAsked();
    if ((status == GLUT_HIDDEN || status == GLUT_FULLY_COVERED) && currentState != nullptr) {
        currentState->hidden();
    }
}

void installCallbacks() {
    glutReshapeFunc(onReshape);
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);
    glutKeyboardFunc(onKeyboard);
    glutKeyboardUpFunc(onKeyboardUp);
    glutSpecialFunc(onSpecial);
    glutSpecialUpFunc(onSpecialUp);
    glutWindowStatusFunc(onWindowStatus);
}
