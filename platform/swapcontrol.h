// The window system's swap interval: vertical sync on or off, where the driver lets the game say.
#pragma once

// Whether a swap-interval mechanism was found by initSwapControl.
extern bool swapControlAvailable;

// Whether this thread has a current OpenGL context (the window exists).
bool haveCurrentContext();

// Looks for the window system's swap-interval extension; needs a current context.
void initSwapControl();
// On selects interval 1 (vertical sync), off interval 0; does nothing without the extension.
void setSwapInterval(bool on);

// Whether name appears as a whole space-separated token in an extension string.
bool hasExtension(const char* extensions, const char* name);
