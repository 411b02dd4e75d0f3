// The window's place on X11: the work area the window manager announces on the root window
// (_NET_WORKAREA, of the current desktop), else the whole screen; the frame from
// _NET_FRAME_EXTENTS, none without a window manager; the aspect in WM_NORMAL_HINTS, taken off
// while the window is maximised in either direction.
#include "platform/workarea.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// A CARDINAL property of a window as longs, as Xlib hands 32-bit items over; empty where the
// window has none.
struct Cardinals {
    unsigned long* items = nullptr;
    unsigned long count = 0;
    ~Cardinals() {
        if (items != nullptr) {
            XFree(items);
        }
    }
};

// Whether the window manager has the window maximised across and down: how far each way.
void readMaximised(Display* display, Window window, bool& across, bool& down) {
    across = down = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
    if (state == None ||
        XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr) {
        return;
    }
    const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const unsigned long* atoms = reinterpret_cast<unsigned long*>(data);
    for (unsigned long i = 0; format == 32 && i < count; ++i) {
        across = across || atoms[i] == horizontal;
        down = down || atoms[i] == vertical;
    }
    XFree(data);
}

bool readCardinals(Display* display, Window window, const char* name, Cardinals& out) {
    Atom type = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, True);
    if (property == None ||
        XGetWindowProperty(display, window, property, 0, 1024, False, XA_CARDINAL, &type, &format,
                           &out.count, &after, &data) != Success) {
        return false;
    }
    out.items = reinterpret_cast<unsigned long*>(data);
    if (type != XA_CARDINAL || format != 32) {
        out.count = 0;
    }
    return out.count > 0;
}
} // namespace

bool windowPlace(WindowPlace& place) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) {
        return false;
    }
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    place.workArea = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    Cardinals areas;
    if (readCardinals(display, root, "_NET_WORKAREA", areas) && areas.count >= 4) {
        Cardinals desktop;
        unsigned long index = 0;
        if (readCardinals(display, root, "_NET_CURRENT_DESKTOP", desktop) &&
            (desktop.items[0] + 1) * 4 <= areas.count) {
            index = desktop.items[0];
        }
        const unsigned long* area = areas.items + index * 4;
        if (area[2] > 0 && area[3] > 0) {
            place.workArea = {static_cast<int>(area[0]), static_cast<int>(area[1]),
                              static_cast<int>(area[2]), static_cast<int>(area[3])};
        }
    }

    XWindowAttributes attributes;
    Window child = None;
    int x = 0, y = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) == 0) {
        return false;
    }
    place.client = {x, y, attributes.width, attributes.height};
    // The decorations' widths: left, right, top and bottom.
    long left = 0, right = 0, top = 0, bottom = 0;
    Cardinals extents;
    if (readCardinals(display, window, "_NET_FRAME_EXTENTS", extents) && extents.count >= 4) {
        left = static_cast<long>(extents.items[0]);
        right = static_cast<long>(extents.items[1]);
        top = static_cast<long>(extents.items[2]);
        bottom = static_cast<long>(extents.items[3]);
    }
    place.frame = {x - static_cast<int>(left), y - static_cast<int>(top),
                   attributes.width + static_cast<int>(left + right),
                   attributes.height + static_cast<int>(top + bottom)};
    bool across = false, down = false;
    readMaximised(display, window, across, down);
    place.maximised = across && down;
    return true;
}

void hintWindowAspect(int width, int height) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) {
        return;
    }
    bool across = false, down = false;
    readMaximised(display, window, across, down);
    const bool maximised = across || down;
    // What freeglut set there (the size asked for at start-up) stays.
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    long supplied = 0;
    XGetWMNormalHints(display, window, hints, &supplied);
    const bool hinted = (hints->flags & PAspect) != 0 && hints->min_aspect.x == width &&
                        hints->min_aspect.y == height && hints->max_aspect.x == width &&
                        hints->max_aspect.y == height;
    if (hinted != maximised) {
        XFree(hints);
        return;
    }
    if (maximised) {
        hints->flags &= ~PAspect;
    } else {
        hints->flags |= PAspect;
        hints->min_aspect.x = hints->max_aspect.x = width;
        hints->min_aspect.y = hints->max_aspect.y = height;
    }
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XFlush(display);
}
