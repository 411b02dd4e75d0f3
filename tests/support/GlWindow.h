// Test support: one real GLUT window with a current OpenGL context, and pixel read-back.
#pragma once

#include <functional>
#include <string>

struct Rgba {
    int r, g, b, a;
};

// Opens the test binary's window (800 by 600, the game's display mode) once, sets up the
// logical view through the game's camera and leaves its context current.
void openTestWindow();

// Runs GLUT's event loop every 5 ms until done() holds or `seconds` have passed, and gives back
// done(): an event sent to the window is waited for, however long a loaded machine takes.
bool pumpEventsUntil(const std::function<bool()>& done, double seconds = 60.0);

// The back buffer's pixel at window coordinates (x, y), counted from the bottom-left.
Rgba readPixel(int x, int y);

// The pixel under the logical point (X, Y) of the 800 by 600 view, at the default window size.
Rgba readLogicalPixel(float x, float y);

// Full path of a file under tests/fixtures.
std::string fixturePath(const std::string& name);

// The X window id of the test window, for sending it real events with xdotool; on Windows, the
// window's handle.
unsigned long testWindowId();

// The swap interval the window system reports for the test window's drawable, -1 where it
// reports none.
int currentSwapInterval();

// Dispatches the window's events until the window system shows it: what is drawn into a window
// not yet on screen is lost, and a loaded X server can take a while to map it.
void waitUntilShown();
