// Render-state set-up: the fixed GL state, with vertical sync switched off where that can be.
#include "app/renderstate.h"

#include "platform/clearcolour.h"
#include "platform/swapcontrol.h"

#include <GL/gl.h>

namespace {
// Only alpha above this passes the test: 0 is dropped, while 1/255, about 0.004, is drawn.
constexpr float ALPHA_THRESHOLD = 0.001f;
} // namespace

void setCulling(bool on) {
    if (on) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void setDepthTest(bool depth, bool alpha) {
    if (!depth) {
        glDisable(GL_DEPTH_TEST);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    // Equal depth passes, so of two things drawn at the same depth the later one shows.
    glDepthFunc(GL_LEQUAL);
    if (alpha) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, ALPHA_THRESHOLD);
    }
}

void setFixedRenderState() {
    setClearColour(0.5f, 0.5f, 0.5f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    initSwapControl();
    setCulling(false);
    setDepthTest(false, false);
    // main turns this on again for --vsync, so that call has to come after this function.
    setSwapInterval(false);
    glEnable(GL_NORMALIZE);
}
