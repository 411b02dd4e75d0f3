// The GLUT callbacks: thin routers from GLUT's events to the current screen.
#pragma once

void onReshape(int width, int height);
void onDisplay();
void onIdle();
void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onPassiveMotion(int x, int y);
// Esc and Ctrl+Q end the process before any screen sees them.
void onKeyboard(unsigned char key, int x, int y);
void onKeyboardUp(unsigned char key, int x, int y);
// Alt+F4 ends the process before any screen sees it.
void onSpecial(int key, int x, int y);
void onSpecialUp(int key, int x, int y);

// Installs the ten callbacks above with GLUT, in the order the start-up needs.
void installCallbacks();
