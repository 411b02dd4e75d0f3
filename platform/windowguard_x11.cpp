// The window guard on X11: X errors about the game's own window, and a connection cut by a kill.
#include "platform/windowguard.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace {
Window gameWindow = None;
std::string displayName;
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousIoErrorHandler = nullptr;
bool windowGone = false;
bool ending = false;

// Requests on a destroyed window fail asynchronously, with BadWindow or BadDrawable, or with an
// error of an extension that drew into it (GLX, MIT-SHM). The first ends the main loop, after
// which freeglut closes down and exits as on a closed window; the rest, from that closing down
// among others, are expected and dropped.
int onXError(Display* display, XErrorEvent* error) {
    const bool aboutTheWindow =
        error->resourceid == gameWindow &&
        (error->error_code == BadWindow || error->error_code == BadDrawable ||
         error->error_code >= FirstExtensionError);
    if (!aboutTheWindow) {
        return previousErrorHandler(display, error);
    }
    if (!windowGone) {
        windowGone = true;
        glutLeaveMainLoop();
    }
    return 0;
}

// Xlib ends the process when this returns, and the connection is gone for good, so nothing can
// go back to the main loop. A server that still takes new connections killed only this one (as
// xdotool windowkill does): the game ends at once, with the clean-up of a normal exit. Without
// a server the previous handler says so and exits with status 1.
int onIoError(Display* display) {
    if (ending) {
        std::_Exit(0); // something at exit still used the dead connection
    }
    Display* probe = XOpenDisplay(displayName.c_str());
    if (probe == nullptr) {
        return previousIoErrorHandler(display);
    }
    XCloseDisplay(probe);
    ending = true;
    std::exit(0);
}
} // namespace

void guardWindow() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return;
    }
    gameWindow = glXGetCurrentDrawable();
    displayName = DisplayString(display);
    previousErrorHandler = XSetErrorHandler(onXError);
    previousIoErrorHandler = XSetIOErrorHandler(onIoError);
}
