// The camera that maps the fixed 800 by 600 logical view onto the window.
#pragma once

#include "platform/workarea.h"
#include "render/Sprite.h"

// A rectangle of the window in GL's pixel coordinates: from the bottom-left, y up.
struct ViewRect {
    int x, y, w, h;
};

// What the camera asks of a window that is not fullscreen: a client size and, where the window
// would reach past the work area, a new place for its frame's top-left corner.
struct WindowRequest {
    int w, h;
    bool move;
    int x, y;
};

// Keeps the window at 4:3 (width ruling) with the logical origin at its centre, y up. When the
// window keeps another shape (a maximised or fullscreen window, a tiling window manager), the
// view goes into the largest centred 4:3 rectangle of it and the rest is cleared dark.
class Camera {
public:
    // Applies a window size from GLUT: asks for 4:3 (unless the window is fullscreen, where a
    // size request would end fullscreen; see fitted) and sets the viewport and both matrices for
    // the width's 4:3 size.
    void reshape(int w, int h);
    // The request for a 4:3 window of width w by h: that size where it fits the work area with
    // the frame around it, else the largest 4:3 size that does; the frame stays where it is
    // unless it would reach past the work area, and then moves just back inside (but for a
    // window maximised both ways, which the window manager places).
    static WindowRequest fitted(int w, int h, const WindowPlace& place);

    // Whether the window, as reshape last saw it, is not the width's 4:3 size.
    bool letterboxed() const;
    // The largest centred 4:3 rectangle of the window, at most the width's 4:3 size; the whole
    // asked size from the bottom-left corner when the window has it.
    ViewRect viewRect() const;
    // Clears the frame: all of it to the clear colour, or, letterboxed, the bands dark and the
    // view's rectangle to the clear colour, with the viewport set to that rectangle.
    void clearFrame() const;
    // A window position from GLUT (from the top-left) as the same position in a 4:3 window of
    // the asked size, so a screen sees the coordinates it would see without bands.
    void toView(int& x, int& y) const;

    Vec3 position; // only z is used: the depth shift of the view
    // The width's 4:3 size, for which the view is set up; the window is asked for it, or for
    // the largest 4:3 size that fits the work area where it does not.
    int width = 800;
    int height = 600;
    int windowWidth = 800; // the size the window has
    int windowHeight = 600;
    // Set by the fullscreen toggle: the window's shape is the screen's, so it is not asked to
    // change.
    bool fullscreen = false;
    // Whether a window too large for the desktop's work area is asked for what fits; without,
    // the width alone rules.
    bool fitWorkArea = true;
};

extern Camera mainCamera;
// The camera that reshape events drive; null until start-up points it at mainCamera.
extern Camera* activeCamera;
