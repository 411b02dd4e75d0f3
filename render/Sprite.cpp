// Sprite drawing through one shared unit quad, skipping repeated texture and blend changes.
#include "render/Sprite.h"

#include "platform/swapcontrol.h"
#include "render/TextureCache.h"
#include "render/unitquad.h"

#include <GL/gl.h>

unsigned int UnitQuad = 0;
int boundTexture = -1;
bool blendEnabled = false;

Sprite::Sprite() {
    // The static screens are built before the window exists; they must not touch OpenGL.
    if (UnitQuad == 0 && haveCurrentContext()) {
        UnitQuad = buildUnitQuad();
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
    drawUnitQuad(UnitQuad);
    if (texTransform) {
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glPopMatrix();
}
