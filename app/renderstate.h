// The render-state switches set once at start-up: swap interval, culling, depth and alpha test.
#pragma once

// Whether a swap-interval mechanism was found by initSwapControl.
extern bool swapControlAvailable;

// Whether this thread has a current OpenGL context (the window exists).
bool haveCurrentContext();

// Looks for the window system's swap-interval extension; needs a current context.
void initSwapControl();
// On selects interval 1 (vertical sync), off interval 0; does nothing without the extension.
void setSwapInterval(bool on);
void setCulling(bool on);
// With depth off only the depth test is disabled and the alpha flag is ignored.
void setDepthTest(bool depth, bool alpha);

// The state that stays the same for the whole run, set once the window exists: mid-grey clear
// colour, smooth shading, filled polygons, no culling, depth or alpha test, no vertical sync
// where that can be switched, normalised normals.
void setFixedRenderState();

// Whether name appears as a whole space-separated token in an extension string.
bool hasExtension(const char* extensions, const char* name);
