// The window guard on X11: X errors about the game's own window, and a connection cut by a kill.
#include "platform/windowguard.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
Window gameWindow = None;
std::string displayName;
XIOErrorHandler previousIoErrorHandler = nullptr;
bool windowGone = false;
bool ending = false;

// Set while windowExists asks the window system; an error then is its answer.
bool probing = false;
bool probeRefused = false;

// Whether the game's window is still there, asked over a connection of its own: no request may
// go over the one whose error is being handled. Where no connection opens, it is taken as there.
bool windowExists() {
    Display* probe = XOpenDisplay(displayName.c_str());
    if (probe == nullptr) {
        return true;
    }
    probing = true;
    probeRefused = false;
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(probe, gameWindow, &attributes);
    XSync(probe, False);
    probing = false;
    XCloseDisplay(probe);
    return found != 0 && !probeRefused;
}

// Requests on a destroyed window fail asynchronously: with BadWindow or BadDrawable naming it,
// or with an error of an extension that drew into it (GLX, MIT-SHM), after which the window
// system is asked whether the window is gone. The first ends the main loop, after which
// freeglut closes down and exits as on a closed window; every error after it (from that
// closing down among others) is expected and dropped. Any other error is the game's own
// mistake, not the window's end: it is reported on stderr and play goes on, where Xlib would
// end the game.
int onXError(Display* display, XErrorEvent* error) {
    if (probing) {
        probeRefused = true;
        return 0;
    }
    const bool aboutTheWindow = error->resourceid == gameWindow;
    const bool windowDestroyed =
        aboutTheWindow && !windowGone &&
        (error->error_code == BadWindow || error->error_code == BadDrawable ||
         (error->error_code >= FirstExtensionError && !windowExists()));
    if (windowDestroyed) {
        windowGone = true;
        glutLeaveMainLoop();
    }
    if (windowGone) {
        return 0;
    }
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "fumora: X error %s (request %u.%u on 0x%lx); playing on\n", text,
                 static_cast<unsigned>(error->request_code),
                 static_cast<unsigned>(error->minor_code), error->resourceid);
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
    XSetErrorHandler(onXError);
    previousIoErrorHandler = XSetIOErrorHandler(onIoError);
}
