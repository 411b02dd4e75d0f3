// The refresh rate on X11: RandR's current mode on the CRTC that shows the middle of the window,
// else on the first CRTC that shows anything, else the rate of RandR's older screen interface.
#include "platform/refreshrate.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {
// The rate of the mode a CRTC shows, or 0.
int crtcRate(const XRRScreenResources& resources, const XRRCrtcInfo& crtc) {
    // A CRTC names its mode only by id; the timings are in the resources' mode list. A dot clock
    // of 148500000 with totals of 2200 by 1125 gives 148500000 / 2475000 = 60. An id that is not
    // listed gives 0.
    for (int i = 0; i < resources.nmode; ++i) {
        const XRRModeInfo& mode = resources.modes[i];
        if (mode.id == crtc.mode) {
            return refreshRateOf(mode.dotClock, mode.hTotal, mode.vTotal,
                                 (mode.modeFlags & RR_Interlace) != 0,
                                 (mode.modeFlags & RR_DoubleScan) != 0);
        }
    }
    return 0;
}

// The right and bottom edges are exclusive: a CRTC at x 0 with width 1920 covers 0 to 1919, so
// 1920 belongs to a neighbour starting there. A CRTC without a mode shows nothing.
bool shows(const XRRCrtcInfo& crtc, int x, int y) {
    return crtc.mode != None && x >= crtc.x && y >= crtc.y &&
           x < crtc.x + static_cast<int>(crtc.width) && y < crtc.y + static_cast<int>(crtc.height);
}

// The window's middle in root coordinates.
void windowMiddle(Display* display, Window window, Window root, int& x, int& y) {
    XWindowAttributes attributes;
    Window child;
    // Set first, so that a failed attribute query leaves the root's origin instead of
    // indeterminate values.
    x = y = 0;
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        XTranslateCoordinates(display, window, root, attributes.width / 2, attributes.height / 2,
                              &x, &y, &child);
    }
}
} // namespace

int displayRefreshRate() {
    Display* display = glXGetCurrentDisplay();
    int eventBase = 0, errorBase = 0;
    if (display == nullptr || !XRRQueryExtension(display, &eventBase, &errorBase)) {
        return 0;
    }
    const Window window = glXGetCurrentDrawable();
    const Window root = DefaultRootWindow(display);
    int middleX, middleY;
    windowMiddle(display, window, root, middleX, middleY);

    int rate = 0;
    if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root)) {
        int firstShown = 0;
        for (int i = 0; i < resources->ncrtc && rate == 0; ++i) {
            XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
            if (crtc == nullptr) {
                continue;
            }
            const int crtcHz = crtc->mode != None ? crtcRate(*resources, *crtc) : 0;
            // A CRTC that shows the middle but has no usable rate leaves rate at 0, so the search
            // goes on to the others, and firstShown may still answer.
            if (shows(*crtc, middleX, middleY)) {
                rate = crtcHz;
            } else if (firstShown == 0) {
                firstShown = crtcHz;
            }
            XRRFreeCrtcInfo(crtc);
        }
        XRRFreeScreenResources(resources);
        rate = rate != 0 ? rate : firstShown;
    }
    // Reached with 0 when RandR gave no resources or no CRTC yielded a rate.
    if (rate == 0) {
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(display, root)) {
            rate = XRRConfigCurrentRate(config);
            XRRFreeScreenConfigInfo(config);
        }
    }
    return rate > 0 ? rate : 0;
}
