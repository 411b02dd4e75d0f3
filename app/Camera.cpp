// Window-size handling: 4:3 window, orthographic projection, logical 800 by 600 view.
#include "app/Camera.h"

#include <GL/freeglut.h>
#include <algorithm>

namespace {
constexpr double LOGICAL_WIDTH = 800.0;
constexpr double LOGICAL_HEIGHT = 600.0;
constexpr double DEPTH_RANGE = 100.0;
// Puts integer coordinates on pixel centres.
constexpr float PIXEL_CENTRE = 0.375f;
// The narrowest window whose 4:3 height is not zero: 4 by 3. X refuses a window of height 0.
constexpr int SMALLEST_WIDTH = 4;
} // namespace

Camera* activeCamera = nullptr;

void Camera::reshape(int askedWidth, int h) {
    // A minimised window reports an empty size; keep the last good settings.
    if (askedWidth < 1 || h < 1) {
        return;
    }
    int w = std::max(askedWidth, SMALLEST_WIDTH);
    // A window larger than the renderer's largest viewport makes Mesa's software renderer read
    // past its buffers and crash: ask for no more than it can draw.
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    if (largest[0] > 0 && largest[1] > 0) {
        w = std::min({w, static_cast<int>(largest[0]), static_cast<int>(largest[1] / 0.75)});
    }
    const int h43 = static_cast<int>(w * 0.75);
    glutReshapeWindow(w, h43);
    width = w;
    height = h43;
    glViewport(0, 0, w, h43);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h43, 0.0, DEPTH_RANGE);
    // The display callback draws in modelview mode and relies on it being left selected.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(static_cast<float>(w / 2), static_cast<float>(h43 / 2), position.z);
    glTranslatef(PIXEL_CENTRE, PIXEL_CENTRE, 0.0f);
    glScalef(static_cast<float>(w / LOGICAL_WIDTH), static_cast<float>(h43 / LOGICAL_HEIGHT), 1.0f);
}
