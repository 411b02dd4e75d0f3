// The Pause key on X11: GLUT drops key events it has no code for, so the game's window is
// watched for that key on a connection of the game's own, which gets its own copy of each event.
#include "app/pausekey.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {
Display* watcher = nullptr;
KeyCode pauseCode = 0;
bool pauseDown = false;
} // namespace

void watchPauseKey() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || watcher != nullptr) {
        return;
    }
    const Window window = glXGetCurrentDrawable();
    watcher = XOpenDisplay(DisplayString(display));
    if (watcher == nullptr) {
        return;
    }
    pauseCode = XKeysymToKeycode(watcher, XK_Pause);
    // A held key then repeats as presses alone, without the releases between them.
    XkbSetDetectableAutoRepeat(watcher, True, nullptr);
    XSelectInput(watcher, window, KeyPressMask | KeyReleaseMask);
    XFlush(watcher);
}

int pauseKeyPresses() {
    if (watcher == nullptr) {
        return 0;
    }
    int presses = 0;
    while (XPending(watcher) > 0) {
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.type != KeyPress && event.type != KeyRelease) {
            continue;
        }
        if (pauseCode == 0 || event.xkey.keycode != pauseCode) {
            continue;
        }
        if (event.type == KeyPress && !pauseDown) {
            ++presses;
        }
        pauseDown = event.type == KeyPress;
    }
    return presses;
}
