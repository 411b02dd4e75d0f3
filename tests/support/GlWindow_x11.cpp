// Test support: the test window's X side.
#include "support/GlWindow.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>
#include <cstring>

// Asks GLX about whichever drawable is current, so the window must be created before the wait
// starts.
void waitUntilShown() {
    Display* display = glXGetCurrentDisplay();
    pumpEventsUntil([display] {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, glXGetCurrentDrawable(), &attributes);
        // IsViewable also requires every ancestor to be mapped; a mapped window inside an unmapped
        // parent keeps waiting.
        return attributes.map_state == IsViewable;
    });
}

int currentSwapInterval() {
    Display* display = glXGetCurrentDisplay();
    const char* extensions =
        display != nullptr ? glXQueryExtensionsString(display, DefaultScreen(display)) : nullptr;
    // Without the extension the attribute is unknown to GLX, and the initial 0 could pass for a
    // real interval.
    if (extensions == nullptr || std::strstr(extensions, "GLX_EXT_swap_control") == nullptr) {
        return -1;
    }
    unsigned int interval = 0;
    glXQueryDrawable(display, glXGetCurrentDrawable(), GLX_SWAP_INTERVAL_EXT, &interval);
    return static_cast<int>(interval);
}

unsigned long testWindowId() {
    return glXGetCurrentDrawable();
}
