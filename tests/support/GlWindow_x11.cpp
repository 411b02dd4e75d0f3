// Test support: the test window's X side.
#include "support/GlWindow.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>
#include <unistd.h>

void waitUntilShown() {
    Display* display = glXGetCurrentDisplay();
    for (int i = 0; i < 400; ++i) {
        glutMainLoopEvent();
        XWindowAttributes attributes;
        XGetWindowAttributes(display, glXGetCurrentDrawable(), &attributes);
        if (attributes.map_state == IsViewable) {
            break;
        }
        usleep(5000);
    }
}

unsigned long testWindowId() {
    return glXGetCurrentDrawable();
}
