// Window-size handling: 4:3 window, orthographic projection, logical 800 by 600 view.
#include "app/Camera.h"

#include "platform/clearcolour.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cmath>

namespace {
constexpr double LOGICAL_WIDTH = 800.0;
constexpr double LOGICAL_HEIGHT = 600.0;
constexpr double DEPTH_RANGE = 100.0;
// Puts integer coordinates on pixel centres.
constexpr float PIXEL_CENTRE = 0.375f;
// The narrowest window whose 4:3 height is not zero: 4 by 3. X refuses a window of height 0.
constexpr int SMALLEST_WIDTH = 4;
// The bands around a letterboxed view: a plain dark blue-grey, darker than any of the pictures.
constexpr float BAND_RED = 0.04f;
constexpr float BAND_GREEN = 0.05f;
constexpr float BAND_BLUE = 0.07f;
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
    windowWidth = askedWidth;
    windowHeight = h;
    if (!fullscreen) {
        // The view stays that of the width's 4:3 size until the window has the size asked for:
        // a window manager may refuse it (a maximised window), and the view then fills the
        // window's largest 4:3 rectangle as before.
        WindowRequest request{w, h43, false, 0, 0};
        WindowPlace place;
        if (fitWorkArea) {
            // So that a drag of the frame keeps the window at 4:3.
            hintWindowAspect(4, 3);
            if (windowPlace(place)) {
                request = fitted(w, h43, place);
            }
        }
        if (request.move) {
            glutPositionWindow(request.x, request.y);
        }
        glutReshapeWindow(request.w, request.h);
    }
    width = w;
    height = h43;
    // A window that keeps another shape gets its bands and its view's rectangle at each frame
    // (clearFrame): the size asked for may still come.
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

WindowRequest Camera::fitted(int w, int h, const WindowPlace& place) {
    const DesktopRect& area = place.workArea;
    const int decorationsW = place.frame.w - place.client.w;
    const int decorationsH = place.frame.h - place.client.h;
    const int roomW = area.w - decorationsW;
    const int roomH = area.h - decorationsH;
    if (roomW < SMALLEST_WIDTH || roomH * 4 / 3 < SMALLEST_WIDTH) {
        return {w, h, false, 0, 0};
    }
    if (w > roomW || h > roomH) {
        w = std::min(roomW, roomH * 4 / 3);
        h = static_cast<int>(w * 0.75);
    }
    // The window manager places a maximised window (on Windows its borders hang off the monitor).
    if (place.maximised) {
        return {w, h, false, 0, 0};
    }
    // The frame where it is, at the new size, moved no further than back inside.
    const int x = std::clamp(place.frame.x, area.x, area.x + area.w - (w + decorationsW));
    const int y = std::clamp(place.frame.y, area.y, area.y + area.h - (h + decorationsH));
    return {w, h, x != place.frame.x || y != place.frame.y, x, y};
}

bool Camera::letterboxed() const {
    return windowWidth != width || windowHeight != height;
}

ViewRect Camera::viewRect() const {
    if (!letterboxed()) {
        return {0, 0, width, height};
    }
    // Width from the height where the window is wider than 4:3, height from the width otherwise.
    const bool wide = windowWidth * 3 > windowHeight * 4;
    int w = wide ? windowHeight * 4 / 3 : windowWidth;
    int h = wide ? windowHeight : windowWidth * 3 / 4;
    w = std::min(w, width);
    h = std::min(h, height);
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

void Camera::clearFrame() const {
    if (!letterboxed()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    float clearColour[4];
    currentClearColour(clearColour);
    setClearColour(BAND_RED, BAND_GREEN, BAND_BLUE, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setClearColour(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    const ViewRect view = viewRect();
    glViewport(view.x, view.y, view.w, view.h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.w, view.h);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void Camera::toView(int& x, int& y) const {
    if (!letterboxed()) {
        return;
    }
    const ViewRect view = viewRect();
    const int top = windowHeight - (view.y + view.h);
    x = static_cast<int>(std::floor((x - view.x) * static_cast<double>(width) / view.w));
    y = static_cast<int>(std::floor((y - top) * static_cast<double>(height) / view.h));
}
