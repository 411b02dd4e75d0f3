// The unit quad in a page, where emscripten's GL has no display lists: its four corners sent at
// each draw. Without a normal, which there would shatter the quad, and with the texture matrix
// selected once before the first draw, without which that emulation never applies it.
#include "render/unitquad.h"

#include <GL/gl.h>

unsigned int buildUnitQuad() {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return 1;
}

void drawUnitQuad(unsigned int) {
    glBegin(GL_QUADS);
    for (const QuadCorner& c : UNIT_QUAD_CORNERS) {
        glTexCoord2f(c.s, c.t);
        glVertex3f(c.x, c.y, 0.0f);
    }
    glEnd();
}
