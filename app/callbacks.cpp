// GLUT event routing, the global quit keys and the per-frame idle/display pair.
#include "app/callbacks.h"

#include "app/Camera.h"
#include "app/FrameClock.h"
#include "app/FramePacer.h"
#include "app/Gamepad.h"
#include "audio/fsound.h"
#include "platform/framerest.h"
#include "platform/keyboard.h"
#include "screens/State.h"

#include <GL/freeglut.h>
#include <chrono>

namespace {
constexpr unsigned char KEY_ESCAPE = 27;
// GLUT delivers Ctrl+Q as this control code.
constexpr unsigned char KEY_CTRL_Q = 17;
constexpr unsigned char KEY_RETURN = 13;
// While the game is paused nothing moves: a frame now and then keeps the picture and the input
// going without a core spinning on the same frame.
constexpr std::chrono::milliseconds PAUSED_FRAME_TIME{16};

bool isKey(unsigned char key, char lower) {
    return key == lower || key == lower - 'a' + 'A';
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

// Maps a window position through the view's rectangle, for a letterboxed window.
void toView(int& x, int& y) {
    if (activeCamera != nullptr) {
        activeCamera->toView(x, y);
    }
}
} // namespace

void toggleFullscreen() {
    glutFullScreenToggle();
}

void onReshape(int width, int height) {
    if (activeCamera != nullptr) {
        // Known only now: GLUT switches at its next pass, and a window manager may refuse.
        activeCamera->fullscreen = glutGet(GLUT_FULL_SCREEN) != 0;
        activeCamera->reshape(width, height);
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
    // Only with --fps: otherwise the next frame starts at once.
    framePacer.waitForNextFrame();
    if (frameClockHeld()) {
        restBetweenFrames(PAUSED_FRAME_TIME);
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
    glutPostRedisplay();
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
    if (key == KEY_RETURN && (glutGetModifiers() & GLUT_ACTIVE_ALT) != 0) {
        switchingKey(KeyAction::Fullscreen);
        return;
    }
    if (isKey(key, 'm') || isKey(key, 'p')) {
        switchingKey(isKey(key, 'm') ? KeyAction::Mute : KeyAction::Pause);
        return;
    }
    if (currentState != nullptr) {
        currentState->keyboard(key, x, y);
    }
}

void onKeyboardUp(unsigned char key, int x, int y) {
    if (isKey(key, 'm') || isKey(key, 'p')) {
        return;
    }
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
        switchingKey(KeyAction::Fullscreen);
        return;
    }
    if (currentState != nullptr) {
        currentState->special(key, x, y);
    }
}

void onSpecialUp(int key, int x, int y) {
    if (key == GLUT_KEY_F11) {
        return;
    }
    if (currentState != nullptr) {
        currentState->specialUp(key, x, y);
    }
}

void onWindowStatus(int status) {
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
