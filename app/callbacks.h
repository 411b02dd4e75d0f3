// The GLUT callbacks: thin routers from GLUT's events to the current screen.
#pragma once

// Sizes the view for the window; a window of another shape than 4:3 gets the view letterboxed.
void onReshape(int width, int height);
void onDisplay();
// One pass of the loop: the input read beside GLUT, the clock, the screen's update, and a
// redisplay, every pass while the picture moves; a still picture is drawn once and the passes
// after it wait for events instead (app/FrameDemand.h).
void onIdle();
// The pointer events reach the screen mapped through the view's rectangle.
void onMouse(int button, int state, int x, int y);
void onMotion(int x, int y);
void onPassiveMotion(int x, int y);
// Esc and Ctrl+Q end the game (quitGame) before any screen sees them; Alt+Enter toggles
// fullscreen, M the sound and P the pause, on every screen, M and P only without Ctrl and Alt.
// Return with Ctrl (which is also how Ctrl+M arrives) reaches no screen.
void onKeyboard(unsigned char key, int x, int y);
void onKeyboardUp(unsigned char key, int x, int y);
// Alt+F4 ends the game (quitGame) before any screen sees it; F11 without Ctrl and Alt toggles
// fullscreen.
void onSpecial(int key, int x, int y);
void onSpecialUp(int key, int x, int y);
// Lets go of every key the screens saw go down and not yet up, as their key-up events would: run
// when the window loses the keyboard focus, since their releases then go to another window.
void releaseHeldKeys();
// An iconified or fully covered window is a pause on the screen that has one.
void onWindowStatus(int status);

// Asks for fullscreen, or back to the window as it was; a window manager may refuse.
void toggleFullscreen();

// Installs the eleven callbacks above with GLUT, in the order the start-up needs.
void installCallbacks();
