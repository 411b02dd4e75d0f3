// The unit quad every sprite draws, centred on the origin, with the picture's first row at the
// top: built once a context exists, then drawn with the current transform and texture.
#pragma once

struct QuadCorner {
    float x, y, s, t;
};
// Counter-clockwise from the bottom left; t = 0 along the top edge.
inline constexpr QuadCorner UNIT_QUAD_CORNERS[] = {
    {-0.5f, -0.5f, 0.0f, 1.0f},
    {0.5f, -0.5f, 1.0f, 1.0f},
    {0.5f, 0.5f, 1.0f, 0.0f},
    {-0.5f, 0.5f, 0.0f, 0.0f},
};

// Builds the quad; needs a current context. Its id, never 0.
unsigned int buildUnitQuad();
// Draws the quad that buildUnitQuad returned.
void drawUnitQuad(unsigned int quad);
