// GLUT event routing, the global quit keys and the per-frame idle/display pair.
#include "app/callbacks.h"

#include "app/Camera.h"
#include "app/FrameClock.h"
#include "app/FramePacer.h"
#include "screens/State.h"

#include <GL/freeglut.h>
#include <cstdlib>

namespace {
constexpr unsigned char KEY_ESCAPE = 27;
// GLUT delivers Ctrl+Q as this control code.
constexpr unsigned char KEY_CTRL_Q = 17;
} // namespace

void onReshape(int width, int height) {
    if (activeCamera != nullptr) {
        activeCamera->reshape(width, height);
    }
}

void onDisplay() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
    tickFrameClock();
    if (currentState != nullptr) {
        currentState->update();
    }
    glutPostRedisplay();
}

void onMouse(int button, int state, int x, int y) {
    if (currentState != nullptr) {
        currentState->mouse(button, state, x, y);
    }
}

void onMotion(int x, int y) {
    if (currentState != nullptr) {
        currentState->motion(x, y);
    }
}

void onPassiveMotion(int x, int y) {
    if (currentState != nullptr) {
        currentState->passiveMotion(x, y);
    }
}

void onKeyboard(unsigned char key, int x, int y) {
    if (key == KEY_ESCAPE || key == KEY_CTRL_Q) {
        std::exit(0);
    }
    if (currentState != nullptr) {
        currentState->keyboard(key, x, y);
    }
}

void onKeyboardUp(unsigned char key, int x, int y) {
    if (currentState != nullptr) {
        currentState->keyboardUp(key, x, y);
    }
}

void onSpecial(int key, int x, int y) {
    if (key == GLUT_KEY_F4 && (glutGetModifiers() & GLUT_ACTIVE_ALT) != 0) {
        std::exit(0);
    }
    if (currentState != nullptr) {
        currentState->special(key, x, y);
    }
}

void onSpecialUp(int key, int x, int y) {
    if (currentState != nullptr) {
        currentState->specialUp(key, x, y);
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
}
