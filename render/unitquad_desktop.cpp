// The unit quad on the desktop: one display list, facing the viewer.
#include "render/unitquad.h"

#include <GL/gl.h>

unsigned int buildUnitQuad() {
    const unsigned int quad = glGenLists(1);
    glNewList(quad, GL_COMPILE);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const QuadCorner& c : UNIT_QUAD_CORNERS) {
        glTexCoord2f(c.s, c.t);
        glVertex3f(c.x, c.y, 0.0f);
    }
    glEnd();
    glEndList();
    return quad;
}

void drawUnitQuad(unsigned int quad) {
    glCallList(quad);
}
