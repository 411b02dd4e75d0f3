// Waiting for window events on X11: a poll on the connection GLUT reads its events from.
#include "platform/eventwait.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <poll.h>

void waitForWindowEvents(int timeoutMs) {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return;
    }
    // Events Xlib has read already would never show on the socket; the flush sends what the
    // game asked for, whose answers may be what wakes it.
    if (XEventsQueued(display, QueuedAfterFlush) > 0) {
        return;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, timeoutMs);
}
