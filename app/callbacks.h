// The GLUT callbacks: thin routers from GLUT's events to the current screen.
#pragma once

// Sizes the view for the window; a window of another shape than 4:3 gets the view letterboxed.
void onReshape(int width, int height);
void onDisplay();
void onIdle();
// The pointer events reach the screen mapped through the view's rectangle.
void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onPassiveMotion(int x, int y);
// Esc and Ctrl+Q end the game (quitGame) before any screen sees them; Alt+Enter toggles
// fullscreen, M the sound and P the pause, on every screen.
void onKeyboard(unsigned char key, int x, int y);
void onKeyboardUp(unsigned char key, int x, int y);
// Alt+F4 ends the game (quitGame) before any screen sees it; F11 toggles fullscreen.
void onSpecial(int key, int x, int y);
void onSpecialUp(int key, int x, int y);
// An iconified or fully covered window is a pause on the screen that has one.
void onWindowStatus(int status);

// Asks for fullscreen, or back to the window as it was; a window manager may refuse.
void toggleFullscreen();

// Installs the eleven callbacks above with GLUT, in the order the start-up needs.
void installCallbacks();
