// Sprite drawing through one shared display list, skipping repeated texture and blend changes.
#include "render/Sprite.h"

#include "platform/swapcontrol.h"
#include "render/TextureCache.h"

#include <GL/gl.h>

unsigned int UnitQuad = 0;
int boundTexture = -1;
bool blendEnabled = false;

namespace {

struct Corner {
    float x, y, s, t;
};
// Counter-clockwise from the bottom left; t = 0 along the top edge, so the first row of a
// picture is drawn at the top.
constexpr Corner QUAD_CORNERS[] = {
    {-0.5f, -0.5f, 0.0f, 1.0f},
    {0.5f, -0.5f, 1.0f, 1.0f},
    {0.5f, 0.5f, 1.0f, 0.0f},
    {-0.5f, 0.5f, 0.0f, 0.0f},
};

void buildUnitQuad() {
    UnitQuad = glGenLists(1);
    glNewList(UnitQuad, GL_COMPILE);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const Corner& c : QUAD_CORNERS) {
        glTexCoord2f(c.s, c.t);
        glVertex3f(c.x, c.y, 0.0f);
    }
    glEnd();
    glEndList();
}

} // namespace

Sprite::Sprite() {
    // The static screens are built before the window exists; they must not touch OpenGL.
    if (UnitQuad == 0 && haveCurrentContext()) {
        buildUnitQuad();
    }
}

Sprite::~Sprite() {
    if (texture != nullptr) {
        TextureCache::release(texture);
    }
}

int Sprite::setTexture(const char* path) {
    if (texture != nullptr) {
        TextureCache::release(texture);
    }
    texture = TextureCache::acquire(path);
    return texture != nullptr ? static_cast<int>(texture->id) : -1;
}

void Sprite::draw() {
    if (hidden) {
        return;
    }
    const int t = texture != nullptr ? static_cast<int>(texture->id) : -1;
    if (t != boundTexture) {
        if (boundTexture == -1) {
            glEnable(GL_TEXTURE_2D);
        }
        if (t == -1) {
            glDisable(GL_TEXTURE_2D);
        } else {
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t));
        }
        boundTexture = t;
    }
    if (blend != blendEnabled) {
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        blendEnabled = blend;
    }

    glPushMatrix();
    glColor4fv(&color.r);
    glTranslatef(position.x, position.y, position.z);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glTranslatef(pivot.x, pivot.y, pivot.z);
    glScalef(scale.x, scale.y, scale.z);
    if (texTransform) {
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(texOffset.u, texOffset.v, 0.0f);
        // A third factor of 0 is harmless: the quad's r texture coordinate is always 0.
        glScalef(texScale.u, texScale.v, 0.0f);
    }
    glCallList(UnitQuad);
    if (texTransform) {
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glPopMatrix();
}
