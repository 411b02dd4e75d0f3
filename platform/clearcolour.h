// The colour glClear fills with, set and read back through here.
#pragma once

// Sets the clear colour, as glClearColor. The game sets it only here: in a page the colour read
// back is the one remembered (platform/clearcolour_web.cpp), not asked of WebGL.
void setClearColour(float red, float green, float blue, float alpha);
// The clear colour set last (GL's own until then: transparent black), as
// glGetFloatv(GL_COLOR_CLEAR_VALUE).
void currentClearColour(float rgba[4]);
