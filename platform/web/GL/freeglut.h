// The GLUT header of the web build: emscripten's GLUT, and the few freeglut calls the game
// makes beyond it, which platform/glut_web.cpp gives the page's meaning.
#pragma once

#include <GL/freeglut_std.h>

#define GLUT_ACTION_EXIT 0
#define GLUT_ACTION_ON_WINDOW_CLOSE 0x01F9
#define GLUT_FULL_SCREEN 0x01FF

extern "C" {
void glutFullScreenToggle(void);
void glutLeaveMainLoop(void);
void glutSetOption(GLenum option, int value);
}
